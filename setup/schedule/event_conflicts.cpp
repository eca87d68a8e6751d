#include "setup/schedule/event_conflicts.h"

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/schedule/event_table.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace schedule {

using workspace::EventOverlay;

namespace {

bool sharesMachine(const EventOverlay& a, const EventOverlay& b) {
  for (const int32_t m : b.Machines) {
    if (common::FindLong(a.Machines, m) != 0) return true;
  }
  return false;
}

// Machines from the overlay's "bind.ini"; marked when its folder is missing.
void readBindings(EventOverlay& o) {
  o.Machines.clear();
  o.State = workspace::kOverlayUsable;
  const QString folder = event_overlay_folder(o.Name);
  if (folder.isEmpty() || !platform::isFile(folder + QStringLiteral("programme.ini"))) {
    o.State = workspace::kOverlayMarked;
    return;
  }
  workspace::overlay().OverlayFolder = folder;
  workspace::restore_bind_ini(workspace::owner());
  o.Machines = workspace::workspace().machines.BoundMachines;
}

}  // namespace

QString event_overlay_folder(const QString& overlayName) {
  const QString labels = workspace::settings().LabelsFolder;
  if (labels.isEmpty() || common::TrimBlanks(overlayName).isEmpty() || !common::StaysBelow(overlayName)) {
    return QString();
  }
  QString relative = overlayName;
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return common::AddSlash(common::AddSlash(labels) + relative);
}

void check_event_conflicts() {
  workspace::ScheduleEvent* e = eventAt(workspace::workspace().schedule.CurrentEvent);
  if (e == nullptr) return;
  const workspace::CurrentOverlay keptOverlay = workspace::overlay();
  const common::LongList keptBound = workspace::workspace().machines.BoundMachines;

  common::List<EventOverlay>& overlays = e->Overlays;
  for (EventOverlay& o : overlays) readBindings(o);
  for (int i = 1; i <= overlays.upperBound(); ++i) {
    if (overlays[i].State != workspace::kOverlayUsable) continue;
    for (int j = 1; j <= overlays.upperBound(); ++j) {
      if (j != i && sharesMachine(overlays[i], overlays[j])) {
        overlays[i].State = workspace::kOverlayMarked;
        break;
      }
    }
  }

  workspace::overlay() = keptOverlay;
  workspace::workspace().machines.BoundMachines = keptBound;
}

}  // namespace schedule
