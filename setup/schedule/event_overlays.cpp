/*
 * Shows the current event's overlays as numbered lines and carries out the operator's actions on
 * them. Each list line carries the overlay's position (from 1) as its data, and the handlers go
 * from the selected line through that number to the event. Adding and removing follow one order:
 * change the schedule through edit_schedule, rebuild the list with show_event_overlays, then mark
 * the event as edited. Saving writes the event file and takes the unsaved mark off only when that
 * succeeded.
 */
#include "setup/schedule/event_overlays.h"

#include "setup/schedule/event_conflicts.h"
#include "setup/schedule/event_file.h"
#include "setup/schedule/event_list.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/playlists_panel.h"
#include "setup/schedule/scheduling.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"

namespace schedule {

using workspace::MSG;
namespace msg = workspace::msg;

namespace {

// Pads with zeros to the width of n so that the names line up: 3 of 12 gives "03", 3 of 9 gives
// "3".
QString number(int i, int n) { return QStringLiteral("%1").arg(i, QString::number(n).size(), 10, QLatin1Char('0')); }

QString missing_line(const workspace::MessageTable& table, int i, int n, const QString& name) {
  return number(i, n) + QStringLiteral(".   ") + MSG(table, msg::kNotFound) + QLatin1Char(' ') + name;
}

}  // namespace

QString overlay_line(const workspace::MessageTable& table, int i, int n, const EventOverlay& o) {
  // An overlay that is not usable counts as missing when it has no machines, and as a conflict
  // when it has some. Overlay 3 of 12 in conflict reads "03. ** name".
  if (o.State != schedule::OverlayStateCode::kUsable && o.Machines.is_empty()) return missing_line(table, i, n, o.Name);
  return number(i, n) + QStringLiteral(". ") +
         (o.State != schedule::OverlayStateCode::kUsable ? QStringLiteral("** ") : QStringLiteral("    ")) + o.Name;
}

void EventOverlaysPanel::show_event_overlays() {
  Scheduling::Change change(scheduling_);
  // The old value is put back at the end instead of false, so a call made while the view is
  // already busy does not end that state for its caller. While it is set, lstOVERLAYS_EV_Click
  // ignores clicks.
  const bool wasBusy = scheduling_.event_view_busy;
  scheduling_.event_view_busy = true;
  SchedulingModel& m = scheduling_.model();
  const int remembered = m.lstOVERLAYS_EV.selected;
  m.txtEVENT_PROP.visible = false;
  // Runs before the event is looked up and its lines are built, as both the marks and the warning
  // are taken from the overlay states.
  check_event_conflicts(scheduling_.state(), scheduling_.schedule_owner());
  m.lstOVERLAYS_EV.clear();
  bool conflict = false;
  if (const ScheduleEvent* e = event_at(scheduling_.schedule(), scheduling_.schedule().CurrentEvent)) {
    const int n = e->Overlays.count();
    for (int i = 1; i <= n; ++i) {
      const QString line = overlay_line(scheduling_.messages(), i, n, e->Overlays[i]);
      conflict = conflict || line.contains(QStringLiteral(". ** "));
      m.lstOVERLAYS_EV.add(line, i);
    }
  }
  m.labWARN_CONFLICT.visible = conflict;
  // The selection is kept by position, not by name: after a removal it rests on the overlay that
  // moved up, and it is not restored when the last line was the one removed.
  if (remembered >= 0 && remembered < m.lstOVERLAYS_EV.count()) m.lstOVERLAYS_EV.selected = remembered;
  scheduling_.event_view_busy = wasBusy;
}

void EventOverlaysPanel::cmdADD_OVERLAY_EV_Click() {
  Scheduling::Change change(scheduling_);
  if (scheduling_.event_list().current() == nullptr) return;
  const QString name = scheduling_.host().current_tree_overlay();
  if (name.isEmpty()) return;
  // No search for an equal name takes place, so adding the same overlay twice gives two entries.
  scheduling_.edit_schedule([&name](ScheduleState& st) { add_overlay_to_event(st, name); });
  show_event_overlays();
  scheduling_.event_list().edited();
}

void EventOverlaysPanel::cmdDEL_OVERLAY_EV_Click() {
  Scheduling::Change change(scheduling_);
  const ScheduleEvent* e = scheduling_.event_list().current();
  const int i = scheduling_.model().lstOVERLAYS_EV.selected_data();
  // Also covers a list without a usable selection, and a line whose position the event no longer
  // has.
  if (e == nullptr || i < 1 || i > e->Overlays.upper_bound()) return;
  const QString question =
      MSG(scheduling_.messages(), msg::kRemoveOverlayEventList) + QStringLiteral("\r\n\r\n") + e->Overlays[i].Name;
  if (scheduling_.ask(question, MSG(scheduling_.messages(), msg::kRemovingOverlay), workspace::Buttons::kOkCancel) ==
      workspace::Answer::kCancel)
    return;
  scheduling_.edit_schedule([i](ScheduleState& st) { remove_overlay_from_event(st, i); });
  show_event_overlays();
  scheduling_.event_list().edited();
}

void EventOverlaysPanel::lstOVERLAYS_EV_Click(int index) {
  Scheduling::Change change(scheduling_);
  SchedulingModel& m = scheduling_.model();
  ListState& list = m.lstOVERLAYS_EV;
  if (index < 0 || index >= list.count() || scheduling_.event_view_busy) return;
  list.selected = index;
  const ScheduleEvent* e = scheduling_.event_list().current();
  const int i = list.selected_data();
  if (e == nullptr || i < 1 || i > e->Overlays.upper_bound()) return;
  // Name and count are taken out first, because opening an overlay lets the window run and the
  // event pointer may not outlive that.
  const QString name = e->Overlays[i].Name;
  const int n = e->Overlays.count();
  if (!event_overlay_folder(scheduling_.state(), name).isEmpty() && scheduling_.host().open_tree_overlay(name)) {
    show_event_overlays();
    m.txtEVENT_PROP.text = MSG(scheduling_.messages(), msg::kOverlayOk);
  } else {
    scheduling_.host().select_tree_root();
    // Only the displayed line changes; the event keeps its overlay and its state. Lines are added
    // in order, so line index 2 is overlay 3.
    if (index < list.count()) list.lines[index] = missing_line(scheduling_.messages(), index + 1, n, name);
    m.txtEVENT_PROP.text = MSG(scheduling_.messages(), msg::kOverlayNotFoundMy);
  }
  // Set last, since show_event_overlays hides this box.
  m.txtEVENT_PROP.visible = true;
}

void EventOverlaysPanel::cmdSAVE_EV_Click() {
  Scheduling::Change change(scheduling_);
  if (scheduling_.playlists().selected_playlist().isEmpty()) return;
  const int index = scheduling_.schedule().CurrentEvent;
  if (scheduling_.event_list().current() == nullptr) return;
  if (!save_event_file(scheduling_.state().env, scheduling_.schedule(), scheduling_.event_list().event_file(index),
                       index)) {
    scheduling_.inform(MSG(scheduling_.messages(), msg::kDiskFileReadWrite),
                       MSG(scheduling_.messages(), msg::kOperationCantDone));
    // The event stays marked as unsaved, so its edits still count when the operator is asked about
    // dropping them.
    return;
  }
  scheduling_.event_list().edit_current([](ScheduleEvent& e) { e.Unsaved = false; });
  scheduling_.event_list().set_event_saved(true);
}

}  // namespace schedule
