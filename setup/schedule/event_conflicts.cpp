/*
 * Rebuilds the machine lists and states of the current event's overlays from the files in their
 * folders. The work is done on a copy: bindings are read for the whole list first, then overlays
 * are compared pairwise, and the finished list is stored in a single change. Comparing needs
 * complete bindings, so the two passes cannot be merged.
 */
#include "setup/schedule/event_conflicts.h"

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/schedule/event_table.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace schedule {

namespace {

bool shares_machine(const EventOverlay& a, const EventOverlay& b) {
  for (const int32_t m : b.Machines) {
    if (common::FindLong(a.Machines, m) != 0) return true;
  }
  return false;
}

// Machines from the overlay's "bind.ini" (its name matched without regard
// to case); marked when its folder is missing.
void read_bindings(const workspace::Workspace& ws, EventOverlay& o) {
  o.Machines.clear();
  o.State = schedule::OverlayStateCode::kUsable;
  const QString folder = event_overlay_folder(ws, o.Name);
  if (folder.isEmpty() || !platform::is_file(folder + workspace::kProgrammeFileName)) {
    // Machines is already cleared here, so a missing overlay cannot cause a conflict with another
    // one.
    o.State = schedule::OverlayStateCode::kMarked;
    return;
  }
  const QString bindings = platform::resolve_case(folder + workspace::kBindFileName);
  // Without a bind file the overlay stays usable with no machines.
  if (!bindings.isEmpty()) o.Machines = workspace::read_bind_ini(bindings, ws.machines.KXmachs);
}

}  // namespace

QString event_overlay_folder(const workspace::Workspace& ws, const QString& overlayName) {
  const QString labels = ws.settings.LabelsFolder;
  if (labels.isEmpty() || common::trim_blanks(overlayName).isEmpty() || !common::stays_below(overlayName)) {
    return QString();
  }
  QString relative = overlayName;
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // The closing slash lets callers append a file name directly.
  return common::AddSlash(common::AddSlash(labels) + relative);
}

void check_event_conflicts(const workspace::Workspace& ws, ScheduleOwner& schedule) {
  const schedule::ScheduleEvent* e = event_at(schedule.state(), schedule.state().CurrentEvent);
  if (e == nullptr) return;

  common::List<EventOverlay> overlays = e->Overlays;
  for (EventOverlay& o : overlays) read_bindings(ws, o);
  for (int i = 1; i <= overlays.upper_bound(); ++i) {
    if (overlays[i].State != schedule::OverlayStateCode::kUsable) continue;
    // The inner loop covers the full list, marked overlays included. If 1 and 2 share a machine, 1
    // is marked first, and 2 is still compared with it and marked too. Starting at i + 1 would
    // leave 2 usable.
    for (int j = 1; j <= overlays.upper_bound(); ++j) {
      if (j != i && shares_machine(overlays[i], overlays[j])) {
        overlays[i].State = schedule::OverlayStateCode::kMarked;
        break;
      }
    }
  }

  schedule.change([&overlays](ScheduleState& s) {
    // The event is looked up again because `e` gives read access only.
    if (schedule::ScheduleEvent* current = event_at(s, s.CurrentEvent)) current->Overlays = overlays;
  });
}

}  // namespace schedule
