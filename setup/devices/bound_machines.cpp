/*
 * Resolves positions in the bound list to machine records and stores playback actions in them. The
 * queue functions all go through queue_for_all, which edits the bound machines within one owner
 * change and sends nothing itself. A record has room for one action, so a later one replaces an
 * earlier one still waiting.
 */
#include "setup/devices/bound_machines.h"

#include "setup/devices/devices_state.h"

#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

void queue_for_all(workspace::StateOwner& owner, workspace::PendingActionCode action, int32_t programme) {
  owner.change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
    for (int i = 1; i <= bound_count(w.machines); ++i) {
      workspace::KXmach* m = bound_machine(w.machines, i);
      // A stale entry is skipped, and the other machines still get the action.
      if (m == nullptr) continue;
      m->PendingAction = action;
      // Play, resume, pause and stop pass 0, which also clears the number left by an earlier
      // programme action.
      m->ActionProgramme = programme;
    }
  });
}

// The index into KXmachs of bound machine `position`; 0 when there is none.
int32_t bound_index(const workspace::MachinesState& ms, int position) {
  // Both steps are checked, as a position may be in range while the index stored there is not. 0
  // can mean none because valid indexes start at 1.
  if (position < 1 || position > ms.BoundMachines.upper_bound()) return 0;
  const int32_t index = ms.BoundMachines[position];
  return index >= 1 && index <= ms.KXmachs.upper_bound() ? index : 0;
}

}  // namespace

int bound_count(const workspace::MachinesState& machines) { return machines.BoundMachines.count(); }

const workspace::KXmach* bound_machine(const workspace::MachinesState& machines, int position) {
  const int32_t index = bound_index(machines, position);
  return index != 0 ? &machines.KXmachs[index] : nullptr;
}

workspace::KXmach* bound_machine(workspace::MachinesState& machines, int position) {
  const int32_t index = bound_index(machines, position);
  return index != 0 ? &machines.KXmachs[index] : nullptr;
}

void queue_play(workspace::StateOwner& owner, workspace::PlayStateCode commonPlayState) {
  const bool paused = commonPlayState == workspace::PlayStateCode::kPaused;
  queue_for_all(owner, paused ? workspace::PendingActionCode::kResume : workspace::PendingActionCode::kPlay, 0);
}

void queue_pause(workspace::StateOwner& owner) { queue_for_all(owner, workspace::PendingActionCode::kPause, 0); }

void queue_stop(workspace::StateOwner& owner) { queue_for_all(owner, workspace::PendingActionCode::kStop, 0); }

void queue_programme(workspace::StateOwner& owner, int32_t programme, bool next) {
  queue_for_all(owner, next ? workspace::PendingActionCode::kPlayNext : workspace::PendingActionCode::kPlayNow,
                programme);
}

}  // namespace devices
