/*
 * Drives the playlist list and the switch of scheduled execution, working on the model, state and
 * owner reached through Scheduling. Changes of the list end in lstPLAYLISTS_Click, which remembers
 * the selection as LastPlaylist and loads its events, or clears the event side when nothing is
 * selected. Before the operator's action replaces the shown events, confirm_discard or, for a
 * deletion, its own question can stop it. The switch goes through chkGLOBAL_SCHEDULE_PL_Click,
 * which runs switch_on and, when that returns false, switch_off; the order of their steps matters,
 * because relisting shows controls that the lock hides.
 */
#include "setup/schedule/playlists_panel.h"

#include "setup/schedule/event_list.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/playlist_folders.h"
#include "setup/schedule/schedule_evaluator.h"
#include "setup/schedule/scheduling.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"

namespace schedule {

using workspace::MSG;
namespace msg = workspace::msg;

namespace {

const int kNameLength = 40;

}  // namespace

QString PlaylistPanel::selected_playlist() const { return scheduling_.model().lstPLAYLISTS.selected_line(); }

// ItemResult values are message numbers themselves, so a refused result can be passed here
// unchanged.
void PlaylistPanel::refuse(int message) {
  scheduling_.inform(MSG(scheduling_.messages(), message), MSG(scheduling_.messages(), msg::kOperationCantDone));
}

// A refused name changes nothing; after a disk error the list shows what
// is on disk now.
void PlaylistPanel::relist_after(int result, const QString& name) {
  if (result != kItemDone) refuse(result);
  if (result == kItemDone || result == kItemDiskError) list_playlists(name);
}

void PlaylistPanel::list_playlists(const QString& name) {
  Scheduling::Change change(scheduling_);
  // An empty name asks for the remembered playlist, so callers that only refresh the list keep the
  // selection by name.
  const QString wanted = name.isEmpty() ? scheduling_.state().startup.LastPlaylist : name;
  ListState& list = scheduling_.model().lstPLAYLISTS;
  list.clear();
  for (const QString& playlist : list_playlist_names(scheduling_.state().settings.PlaylistsFolder)) list.add(playlist);
  for (int i = 0; i < list.count(); ++i) {
    // Compared without case, since a typed name may be spelt differently from the folder on disk.
    if (list.lines[i].compare(wanted, Qt::CaseInsensitive) == 0) {
      list.selected = i;
      break;
    }
  }
  // No line matched, for example because the remembered playlist was deleted: the first one takes
  // its place.
  if (list.selected < 0 && list.count() > 0) list.selected = 0;
  lstPLAYLISTS_Click();
}

void PlaylistPanel::lstPLAYLISTS_Click() {
  Scheduling::Change change(scheduling_);
  const QString name = selected_playlist();
  if (!name.isEmpty()) {
    scheduling_.owner().change(workspace::Aspect::kStartup,
                               [&name](workspace::Workspace& w) { w.startup.LastPlaylist = name; });
    scheduling_.event_list().list_events(QString());
    scheduling_.model().frameEVENT.visible = true;
    return;
  }
  scheduling_.edit_schedule([](ScheduleState& st) { clear_playlist_events(st); });
  scheduling_.event_list().clear_list();
  scheduling_.model().frameEVENT.visible = false;
}

void PlaylistPanel::pick_playlist(int index) {
  Scheduling::Change change(scheduling_);
  ListState& list = scheduling_.model().lstPLAYLISTS;
  // -1 is let through and deselects; picking the selected line again is ignored, so it neither
  // asks about unsaved events nor reloads them.
  if (index == list.selected || index < -1 || index >= list.count()) return;
  if (!scheduling_.event_list().confirm_discard()) return;
  list.selected = index;
  lstPLAYLISTS_Click();
}

void PlaylistPanel::cmdADD_PL_Click() {
  Scheduling::Change change(scheduling_);
  if (!scheduling_.event_list().confirm_discard()) return;
  const QString name =
      scheduling_.host().input_box(MSG(scheduling_.messages(), msg::kCreatingPlaylist),
                                   MSG(scheduling_.messages(), msg::kEnterNameNewPlaylist), QString(), kNameLength);
  if (name.isEmpty()) return;
  relist_after(create_playlist(scheduling_.state().settings.PlaylistsFolder, name), name);
}

void PlaylistPanel::cmdREN_PL_Click() {
  Scheduling::Change change(scheduling_);
  const QString old = selected_playlist();
  if (old.isEmpty() || !scheduling_.event_list().confirm_discard()) return;
  const QString name =
      scheduling_.host().input_box(MSG(scheduling_.messages(), msg::kRenaming),
                                   MSG(scheduling_.messages(), msg::kRenamePlaylist), old, kNameLength);
  // A change of case alone stops here: rename_playlist could find the playlist's own folder under
  // the new name and refuse it as taken when it holds a file.
  if (name.isEmpty() || name.compare(old, Qt::CaseInsensitive) == 0) return;
  relist_after(rename_playlist(scheduling_.state().settings.PlaylistsFolder, old, name), name);
}

void PlaylistPanel::cmdDUP_PL_Click() {
  Scheduling::Change change(scheduling_);
  const QString old = selected_playlist();
  if (old.isEmpty() || !scheduling_.event_list().confirm_discard()) return;
  const QString name = scheduling_.host()
                           .plain_input(MSG(scheduling_.messages(), msg::kEnterNameNewPlaylist),
                                        MSG(scheduling_.messages(), msg::kCreatingPlaylist),
                                        propose_playlist_copy(scheduling_.state().settings.PlaylistsFolder, old))
                           .trimmed();
  if (name.isEmpty()) return;
  const ItemResult r = duplicate_playlist(scheduling_.state().settings.PlaylistsFolder, old, name);
  if (r != kItemDone) return refuse(r);
  list_playlists(name);
}

void PlaylistPanel::cmdDEL_PL_Click() {
  Scheduling::Change change(scheduling_);
  const QString name = selected_playlist();
  if (name.isEmpty()) return;
  QString question = MSG(scheduling_.messages(), msg::kDeletePlaylistAllEvents);
  question.replace(QLatin1Char('$'), name);
  if (scheduling_.ask(question, MSG(scheduling_.messages(), msg::kCrucialOperation), workspace::Buttons::kOkCancel) ==
      workspace::Answer::kCancel)
    return;
  delete_playlist(scheduling_.state().settings.PlaylistsFolder, name);
  scheduling_.edit_schedule([](ScheduleState& st) {
    for (schedule::ScheduleEvent& e : st.ScheduleEvents) e.Unsaved = false;  // gone with their files
  });
  list_playlists(QString());
}

void PlaylistPanel::tick_scheduling(bool on) {
  Scheduling::Change change(scheduling_);
  ControlState& box = scheduling_.model().chkGLOBAL_SCHEDULE_PL;
  if (box.checked == on) return;
  if (!scheduling_.event_list().confirm_discard()) return;
  box.checked = on;
  chkGLOBAL_SCHEDULE_PL_Click();
}

void PlaylistPanel::set_scheduling_enabled(bool on) {
  scheduling_.owner().change(workspace::Aspect::kStartup,
                             [on](workspace::Workspace& w) { w.startup.SchedulingEnabled = on; });
}

void PlaylistPanel::chkGLOBAL_SCHEDULE_PL_Click() {
  // switch_on may clear the box itself and show messages; a call that arrives meanwhile must not
  // start a second switching.
  if (switching_) return;
  Scheduling::Change change(scheduling_);
  switching_ = true;
  const bool on = scheduling_.model().chkGLOBAL_SCHEDULE_PL.checked;
  set_scheduling_enabled(on);
  scheduling_.set_event_running(false);
  // Forgets the run and the evaluation seen before this switch, so that no start from that time is
  // logged as missed.
  scheduling_.evaluator().reset();
  if (!on || !switch_on()) switch_off();
  switching_ = false;
}

// The switch-on steps; false when scheduled execution could not start (the
// switch-off steps follow then, unless the machine management took over).
bool PlaylistPanel::switch_on() {
  scheduling_.set_app_state(workspace::AppStateCode::kBusyScheduling);
  if (scheduling_.state().machines.KXmachs.is_empty()) {
    if (!scheduling_.unattended())
      scheduling_.inform(MSG(scheduling_.messages(), msg::kDefineLeastOneMachine),
                         MSG(scheduling_.messages(), msg::kGoingMachinesManagement));
    scheduling_.model().chkGLOBAL_SCHEDULE_PL.checked = false;
    set_scheduling_enabled(false);
    scheduling_.set_app_state(workspace::AppStateCode::kReady);
    scheduling_.host().show_setup_mode();
    if (!scheduling_.unattended()) scheduling_.host().manage_machines();
    // True although scheduled execution stays off: the box, the setting and the state are already
    // put back here, so the caller must not run switch_off as well.
    return true;
  }
  const int remembered = scheduling_.model().lstPLAYLISTS.selected;
  list_playlists(QString());
  ListState& list = scheduling_.model().lstPLAYLISTS;
  if (list.count() > 0) {
    const int position = remembered < 0 ? 0 : remembered;
    if (position < list.count()) list.selected = position;
    lstPLAYLISTS_Click();
  }
  // Counted only now, since the listing above has just loaded the events of the chosen playlist.
  if (event_count(scheduling_.schedule()) == 0) {
    if (!scheduling_.unattended())
      scheduling_.inform(MSG(scheduling_.messages(), msg::kUseScheduledExecutionDefine),
                         MSG(scheduling_.messages(), msg::kNothingPlannedNext));
    scheduling_.model().chkGLOBAL_SCHEDULE_PL.checked = false;
    set_scheduling_enabled(false);
    return false;
  }
  // Must follow the listing: lstPLAYLISTS_Click makes frameEVENT visible, and the lock hides it
  // again.
  lock_playlist_panel(true);
  const QDateTime now = scheduling_.state().env.now();
  scheduling_.edit_schedule([&now](ScheduleState& st) {
    std::vector<schedule::ScheduleEvent>& table = st.ScheduleEvents;
    // An event that ran shortly before would otherwise be held back by the rerun guard in
    // next_start. Entry 0, the retry, is not touched.
    for (size_t i = 1; i < table.size(); ++i) table[i].LastStart = QDateTime();
    // Events without a from time count from this moment; loops with a from time but no from date
    // take its day.
    st.SchedulingStart = now;
  });
  // Comes after the edit because the timer evaluates only while active and then needs
  // SchedulingStart.
  scheduling_.evaluator().set_active(true);
  show_notes(true);
  return true;
}

void PlaylistPanel::switch_off() {
  scheduling_.set_app_state(workspace::AppStateCode::kReady);
  list_playlists(QString());
  lock_playlist_panel(false);
  scheduling_.evaluator().set_active(false);
  // An inactive timer hides this text but neither empties it nor resets the led, so both are done
  // here.
  ControlState& next = scheduling_.model().txtNEXT_EV;
  next.text.clear();
  next.visible = false;
  scheduling_.model().led = Led::kOff;
  show_notes(false);
}

void PlaylistPanel::show_notes(bool on) {
  SchedulingModel& m = scheduling_.model();
  for (ControlState* c : {&m.labNOTE_SCHEDULED1, &m.labNOTE_SCHEDULED2, &m.imgSCHEDULED}) c->visible = on;
}

void PlaylistPanel::lock_playlist_panel(bool locked) {
  Scheduling::Change change(scheduling_);
  scheduling_.host().enable_main_controls(!locked);
  SchedulingModel& m = scheduling_.model();
  m.frameEVENT.visible = m.lstPLAYLISTS.count() > 0 && !locked;
  m.lstPLAYLISTS.enabled = !locked;
  for (ControlState* c : {&m.cmdADD_PL, &m.cmdDUP_PL, &m.cmdDEL_PL, &m.cmdREN_PL}) c->visible = !locked;
}

// Sets enabled and leaves visible alone, unlike lock_playlist_panel, which hides the buttons.
void PlaylistPanel::enable_playlist_controls(bool enable) {
  Scheduling::Change change(scheduling_);
  for (ControlState* c : playlist_editing_controls(scheduling_.model())) c->enabled = enable;
}

}  // namespace schedule
