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

QString number(int i, int n) { return QStringLiteral("%1").arg(i, QString::number(n).size(), 10, QLatin1Char('0')); }

QString missing_line(const workspace::MessageTable& table, int i, int n, const QString& name) {
  return number(i, n) + QStringLiteral(".   ") + MSG(table, msg::kNotFound) + QLatin1Char(' ') + name;
}

}  // namespace

QString overlay_line(const workspace::MessageTable& table, int i, int n, const EventOverlay& o) {
  if (o.State != schedule::kOverlayUsable && o.Machines.isEmpty()) return missing_line(table, i, n, o.Name);
  return number(i, n) + QStringLiteral(". ") +
         (o.State != schedule::kOverlayUsable ? QStringLiteral("** ") : QStringLiteral("    ")) + o.Name;
}

void EventOverlaysPanel::show_event_overlays() {
  Scheduling::Change change(s_);
  const bool wasBusy = s_.event_view_busy;
  s_.event_view_busy = true;
  SchedulingModel& m = s_.model();
  const int remembered = m.lstOVERLAYS_EV.selected;
  m.txtEVENT_PROP.visible = false;
  check_event_conflicts(s_.state(), s_.schedule_owner());
  m.lstOVERLAYS_EV.clear();
  bool conflict = false;
  if (const ScheduleEvent* e = event_at(s_.schedule(), s_.schedule().CurrentEvent)) {
    const int n = e->Overlays.count();
    for (int i = 1; i <= n; ++i) {
      const QString line = overlay_line(s_.messages(), i, n, e->Overlays[i]);
      conflict = conflict || line.contains(QStringLiteral(". ** "));
      m.lstOVERLAYS_EV.add(line, i);
    }
  }
  m.labWARN_CONFLICT.visible = conflict;
  if (remembered >= 0 && remembered < m.lstOVERLAYS_EV.count()) m.lstOVERLAYS_EV.selected = remembered;
  s_.event_view_busy = wasBusy;
}

void EventOverlaysPanel::cmdADD_OVERLAY_EV_Click() {
  Scheduling::Change change(s_);
  if (s_.event_list().current() == nullptr) return;
  const QString name = s_.host().current_tree_overlay();
  if (name.isEmpty()) return;
  s_.edit_schedule([&name](ScheduleState& st) { add_overlay_to_event(st, name); });
  show_event_overlays();
  s_.event_list().edited();
}

void EventOverlaysPanel::cmdDEL_OVERLAY_EV_Click() {
  Scheduling::Change change(s_);
  const ScheduleEvent* e = s_.event_list().current();
  const int i = s_.model().lstOVERLAYS_EV.selected_data();
  if (e == nullptr || i < 1 || i > e->Overlays.upperBound()) return;
  const QString question = MSG(s_.messages(), msg::kRemoveOverlayEventList) + QStringLiteral("\r\n\r\n") + e->Overlays[i].Name;
  if (s_.ask(question, MSG(s_.messages(), msg::kRemovingOverlay), workspace::Buttons::kOkCancel) == workspace::Answer::kCancel) return;
  s_.edit_schedule([i](ScheduleState& st) { remove_overlay_from_event(st, i); });
  show_event_overlays();
  s_.event_list().edited();
}

void EventOverlaysPanel::lstOVERLAYS_EV_Click(int index) {
  Scheduling::Change change(s_);
  SchedulingModel& m = s_.model();
  ListState& list = m.lstOVERLAYS_EV;
  if (index < 0 || index >= list.count() || s_.event_view_busy) return;
  list.selected = index;
  const ScheduleEvent* e = s_.event_list().current();
  const int i = list.selected_data();
  if (e == nullptr || i < 1 || i > e->Overlays.upperBound()) return;
  const QString name = e->Overlays[i].Name;
  const int n = e->Overlays.count();
  if (!event_overlay_folder(s_.state(), name).isEmpty() && s_.host().open_tree_overlay(name)) {
    show_event_overlays();
    m.txtEVENT_PROP.text = MSG(s_.messages(), msg::kOverlayOk);
  } else {
    s_.host().select_tree_root();
    if (index < list.count()) list.lines[index] = missing_line(s_.messages(), index + 1, n, name);
    m.txtEVENT_PROP.text = MSG(s_.messages(), msg::kOverlayNotFoundMy);
  }
  m.txtEVENT_PROP.visible = true;
}

void EventOverlaysPanel::cmdSAVE_EV_Click() {
  Scheduling::Change change(s_);
  if (s_.playlists().selected_playlist().isEmpty()) return;
  const int index = s_.schedule().CurrentEvent;
  if (s_.event_list().current() == nullptr) return;
  if (!save_event_file(s_.state().env, s_.schedule(), s_.event_list().event_file(index), index)) {
    s_.inform(MSG(s_.messages(), msg::kDiskFileReadWrite), MSG(s_.messages(), msg::kOperationCantDone));
    return;
  }
  s_.event_list().edit_current([](ScheduleEvent& e) { e.Unsaved = false; });
  s_.event_list().set_event_saved(true);
}

}  // namespace schedule
