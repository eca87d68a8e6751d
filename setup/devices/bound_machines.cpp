#include "setup/devices/bound_machines.h"

#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

void queueForAll(int32_t action, int32_t programme) {
  workspace::owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace&) {
    for (int i = 1; i <= bound_count(); ++i) {
      workspace::KXmach* m = bound_machine(i);
      if (m == nullptr) continue;
      m->PendingAction = action;
      m->ActionProgramme = programme;
    }
  });
}

}  // namespace

int bound_count() { return workspace::workspace().machines.BoundMachines.count(); }

workspace::KXmach* bound_machine(int position) {
  workspace::MachinesState& ms = workspace::workspace().machines;
  if (position < 1 || position > ms.BoundMachines.upperBound()) return nullptr;
  const int32_t index = ms.BoundMachines[position];
  if (index < 1 || index > ms.KXmachs.upperBound()) return nullptr;
  return &ms.KXmachs[index];
}

void queue_play() {
  const bool paused = workspace::workspace().devices.link.online_play_state == workspace::kPaused;
  queueForAll(paused ? workspace::kActionResume : workspace::kActionPlay, 0);
}

void queue_pause() { queueForAll(workspace::kActionPause, 0); }

void queue_stop() { queueForAll(workspace::kActionStop, 0); }

void queue_programme(int32_t programme, bool next) {
  queueForAll(next ? workspace::kActionPlayNext : workspace::kActionPlayNow, programme);
}

}  // namespace devices
