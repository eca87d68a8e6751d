/*
 * Runs the list of a playlist's events and the controls that show and edit the selected one.
 * refill loads the folder into the event table, the list rows and files_ in step: row 0, files_[0]
 * and table entry 1 are the same event. Choosing a row sets CurrentEvent and fills the controls
 * from that entry; most edits go through store, which changes the table and marks the event
 * unsaved but leaves its file alone. Adding, renaming, copying or deleting a file ends in a
 * refill, with unsaved records carried across by name.
 */
#include "setup/schedule/event_list.h"

#include <QLocale>

#include "common/strings.h"
#include "setup/schedule/date_text.h"
#include "setup/schedule/event_editor.h"
#include "setup/schedule/event_file.h"
#include "setup/schedule/event_folder.h"
#include "setup/schedule/event_overlays.h"
#include "setup/schedule/event_player.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/playlist_folders.h"
#include "setup/schedule/playlists_panel.h"
#include "setup/schedule/scheduling.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"

namespace schedule {

using workspace::MSG;
namespace msg = workspace::msg;

namespace {

const int kNameLength = 40;
const QString kCrLf = QStringLiteral("\r\n");

// A picker of an event's field, for EventList::store.
template <typename T>
auto field(T ScheduleEvent::*member) {
  // The T& return type is needed: without it the lambda would return a copy, and store could not
  // assign through it.
  return [member](ScheduleEvent& e) -> T& { return e.*member; };
}

// Line `n` (from 1) of a message, "" when it has fewer lines.
QString message_line(const workspace::MessageTable& table, int message, int n) {
  const QStringList lines = MSG(table, message).split(kCrLf);
  return n <= lines.size() ? lines[n - 1] : QString();
}

}  // namespace

// Empty when no playlist is selected; refill and the button handlers take that as nothing to do.
QString EventList::current_playlist_folder() const {
  const QString name = scheduling_.playlists().selected_playlist();
  return name.isEmpty() ? QString() : playlist_folder(scheduling_.state().settings.PlaylistsFolder, name);
}

QString EventList::event_file(int eventIndex) const {
  // Events count from 1 and files_ from 0, so event 1 is files_[0]. An index outside the list
  // gives an empty path.
  return eventIndex >= 1 && eventIndex <= files_.size() ? files_[eventIndex - 1] : QString();
}

// Null when CurrentEvent is 0, which stands for no event. The pointer leads into the event table,
// so fetch it again after anything that may refill the table.
const ScheduleEvent* EventList::current() const {
  const schedule::ScheduleState& schedule = scheduling_.schedule();
  return schedule.CurrentEvent >= 1 ? event_at(schedule, schedule.CurrentEvent) : nullptr;
}

void EventList::edit_current(const std::function<void(ScheduleEvent&)>& edit) {
  if (current() == nullptr) return;
  // The event is looked up again in the state handed to the edit, because current() gives only a
  // const view of it.
  scheduling_.edit_schedule([&edit](ScheduleState& st) {
    if (ScheduleEvent* e = event_at(st, st.CurrentEvent)) edit(*e);
  });
}

// Writes one field of the current event if the value differs, and marks the event unsaved only
// then. The comparison runs on a copy because the picker needs an event it may change.
template <typename Field, typename Value>
void EventList::store(Field pick, const Value& value) {
  const ScheduleEvent* e = current();
  if (e == nullptr) return;
  ScheduleEvent now = *e;
  if (pick(now) != value) {
    edit_current([&](ScheduleEvent& target) { pick(target) = value; });
    edited();
  }
  // This runs even when nothing changed, so that a box whose typed text came down to the stored
  // value shows that value again.
  show_event_properties();
}

// Nothing is carried over, so unsaved edits in the table are replaced by what the files hold.
void EventList::list_events(const QString& name) { refill(name, Carried()); }

// Rebuilds table, rows and files_ from the folder, then selects `name`. Records in `carried` take
// precedence over their files, which is how unsaved edits survive the reload.
void EventList::refill(const QString& name, const Carried& carried) {
  Scheduling::Change change(scheduling_);
  const QString folder = current_playlist_folder();
  // Without a selected playlist the old list and table stay as they are, since the clearing comes
  // after this line.
  if (folder.isEmpty()) return;
  scheduling_.edit_schedule([](ScheduleState& st) { clear_playlist_events(st); });
  clear_list();
  ListState& list = scheduling_.model().lstEVENTS;
  int remembered = 0;
  QStringList damaged;
  for (const QString& path : list_event_files(folder)) {
    // The empty entry must exist first: restore_event_file does nothing for an index outside the
    // table. The count after adding is also the new entry's index.
    scheduling_.edit_schedule([](ScheduleState& st) { st.ScheduleEvents.emplace_back(); });
    const int k = event_count(scheduling_.schedule());
    const EventFileRead read = restore_event_file(scheduling_.schedule_owner(), scheduling_.state().env.now(), path, k);
    if (!read.badLines.isEmpty() || read.event.ReadFailed) {
      QStringList numbers;
      for (const BadEventLine& line : read.badLines) numbers << QString::number(line.number);
      damaged << (numbers.isEmpty() ? path : path + QStringLiteral(" (") + numbers.join(QStringLiteral(", ")) + ')');
    }
    // The keys are lower-case names, so the lookup must lower the name too. A match replaces the
    // whole entry, including its Unsaved flag, so the event still counts as unsaved after the
    // reload.
    const auto kept = carried.find(scheduling_.schedule().ScheduleEvents[static_cast<size_t>(k)].Name.toLower());
    if (kept != carried.end()) {
      scheduling_.edit_schedule(
          [k, &kept](ScheduleState& st) { st.ScheduleEvents[static_cast<size_t>(k)] = kept.value(); });
    }
    // Taken after the replacement above and good for this pass only: adding the next entry may
    // move the table in memory.
    const ScheduleEvent& e = scheduling_.schedule().ScheduleEvents[static_cast<size_t>(k)];
    list.add(e.Name);
    files_ << path;
    if (remembered == 0 && !name.isEmpty() && e.Name.compare(name, Qt::CaseInsensitive) == 0) remembered = k;
  }
  // Without a match the first event is chosen. An empty list leaves 0, which becomes row -1,
  // meaning no selection.
  if (remembered == 0 && list.count() > 0) remembered = 1;
  list.selected = remembered - 1;
  // lstEVENTS_Click returns at once while this flag is set, and the new list would then be left
  // without a current event.
  scheduling_.event_view_busy = false;
  lstEVENTS_Click();
  report_bad_files(damaged);
}

void EventList::report_bad_files(const QStringList& files) {
  if (files.isEmpty()) return;
  // Unattended, each file gets a line in the log, because a message box would wait for someone to
  // close it.
  if (scheduling_.unattended()) {
    for (const QString& file : files)
      scheduling_.player().log_event_line(MSG(scheduling_.messages(), msg::kDiskFileReadWrite) + QStringLiteral(": ") +
                                          file);
    return;
  }
  scheduling_.inform(MSG(scheduling_.messages(), msg::kDiskFileReadWrite) + kCrLf + kCrLf + files.join(kCrLf),
                     MSG(scheduling_.messages(), msg::kOperationCantDone));
}

void EventList::set_current_event(int index) {
  scheduling_.edit_schedule([index](ScheduleState& st) { st.CurrentEvent = index; });
}

// Rows, files_ and the current index are matched by position and so are reset together. The event
// table is not touched here; refill clears it just before.
void EventList::clear_list() {
  scheduling_.model().lstEVENTS.clear();
  files_.clear();
  set_current_event(0);
  scheduling_.model().frameEVENT_PROP.visible = false;
}

void EventList::lstEVENTS_Click() {
  if (scheduling_.event_view_busy) return;
  Scheduling::Change change(scheduling_);
  // Rows count from 0 and events from 1, so no selection (-1) becomes 0 and current() gives null.
  set_current_event(scheduling_.model().lstEVENTS.selected + 1);
  const ScheduleEvent* e = current();
  if (e == nullptr) {
    scheduling_.model().frameEVENT_PROP.visible = false;
    return;
  }
  scheduling_.model().frameEVENT_PROP.visible = true;
  show_event_properties();
  scheduling_.overlays().show_event_overlays();
  // The mark follows the event's own flag, so returning to an event with unsaved edits shows it
  // again.
  set_event_saved(!e->Unsaved);
}

void EventList::pick_event(int index) {
  Scheduling::Change change(scheduling_);
  ListState& list = scheduling_.model().lstEVENTS;
  // Row -1 is allowed and clears the selection; other rows outside the list are ignored.
  if (index < -1 || index >= list.count()) return;
  list.selected = index;
  lstEVENTS_Click();
}

void EventList::show_event_properties() {
  if (scheduling_.event_view_busy) return;
  Scheduling::Change change(scheduling_);
  // While this is set, lstEVENTS_Click and this method return at once, so filling the controls
  // cannot start another fill. Each way out below must clear it, or the view would stop following
  // the selection.
  scheduling_.event_view_busy = true;
  SchedulingModel& m = scheduling_.model();
  set_current_event(m.lstEVENTS.selected + 1);
  const ScheduleEvent* e = current();
  if (e == nullptr) {
    m.frameEVENT_PROP.visible = false;
    scheduling_.event_view_busy = false;
    return;
  }
  m.frameEVENT_PROP.visible = true;
  m.txtCOMMENT_EV.text = e->Description;
  m.chkSCHEDULE_EV.checked = ticks(e->Enabled);
  // A disabled event's schedule controls are hidden without being filled, so they hold old values
  // until the event is enabled and this runs again.
  if (e->Enabled == 0) {
    m.frameSCHEDULE_PL.visible = false;
  } else {
    show_schedule(*e);
    m.frameSCHEDULE_PL.visible = true;
  }
  scheduling_.event_view_busy = false;
}

void EventList::show_schedule(const ScheduleEvent& e) {
  SchedulingModel& m = scheduling_.model();
  // The display puts today and the current time in place of dates and
  // times that are none; those go into the event too.
  ScheduleEvent shown = e;
  const ScheduleDisplay d = schedule_display(shown, scheduling_.state().env.now());
  if (shown.FromDate != e.FromDate || shown.FromTime != e.FromTime || shown.TillDate != e.TillDate ||
      shown.TillTime != e.TillTime) {
    // This goes through edit_current and not store: filling in a missing date or time while
    // displaying must not mark the event unsaved.
    edit_current([&shown](ScheduleEvent& target) {
      target.FromDate = shown.FromDate;
      target.FromTime = shown.FromTime;
      target.TillDate = shown.TillDate;
      target.TillTime = shown.TillTime;
    });
  }
  m.chkDATE_FROM.checked = d.fromTicked;
  m.chkDATE_FROM_ENABLE.enabled = d.fromDateBoxEnabled;
  m.chkDATE_FROM_ENABLE.checked = d.fromDateBoxTicked;
  m.daySundayFirst = QLocale().firstDayOfWeek() == Qt::Sunday;
  // Boxes 6 and 7 both stand for Sunday, one at the end of the week and one at its start. The
  // locale's first weekday decides which of them is seen.
  m.chkDAY[6].visible = !m.daySundayFirst;
  m.chkDAY[7].visible = m.daySundayFirst;
  for (size_t i = 0; i < m.chkDAY.size(); ++i) m.chkDAY[i].checked = d.days[i];
  m.txtDATE_FROM.text = d.fromDate;
  m.txtDATE_FROM.enabled = d.fromDateEnabled;
  m.cmdDATE_FROM.enabled = d.fromDateEnabled;
  m.txtTIME_FROM.text = d.fromTime;
  m.txtTIME_FROM.enabled = d.fromTimeEnabled;
  m.txtDATE_TILL.text = d.tillDate;
  m.txtTIME_TILL.text = d.tillTime;
  m.txtGAPS.text = d.gaps;
  // A negative option ends the display here: the texts are already set, while the option buttons
  // and the enabled states of the till and gap controls stay as they were.
  if (d.option < 0) return;
  m.selONCE.checked = d.option == static_cast<int>(schedule::TillModeCode::kOnce);
  m.selLOOP.checked = d.option == static_cast<int>(schedule::TillModeCode::kLoop);
  m.selLOOP_TILL.checked = d.option == static_cast<int>(schedule::TillModeCode::kLoopUntil);
  m.chkDATE_TILL_ENABLE.enabled = d.tillDateBoxEnabled;
  // A disabled box keeps its earlier tick.
  if (d.tillDateBoxEnabled) m.chkDATE_TILL_ENABLE.checked = d.tillDateBoxTicked;
  for (ControlState* c : {&m.txtDATE_TILL, &m.cmdDATE_TILL}) c->enabled = d.tillDateEnabled;
  m.txtTIME_TILL.enabled = d.tillTimeEnabled;
  for (ControlState* c : {&m.txtGAPS, &m.cmdGAP_UP, &m.cmdGAP_DN}) c->enabled = d.gapsEnabled;
}

// Only switches the picture; the event's Unsaved flag is changed elsewhere, in edited and
// confirm_discard.
void EventList::set_event_saved(bool saved) {
  Scheduling::Change change(scheduling_);
  scheduling_.model().imgUPDATE_EV.visible = !saved;
}

// Sets flag and picture together. The flag is what unsaved_edits, confirm_discard and
// unsaved_events go by, so an edit made without this call would be lost at the next refill.
void EventList::edited() {
  if (current() == nullptr) return;
  edit_current([](ScheduleEvent& e) { e.Unsaved = true; });
  set_event_saved(false);
}

bool EventList::unsaved_edits() const {
  const std::vector<ScheduleEvent>& table = scheduling_.schedule().ScheduleEvents;
  // Entry 0 is not an event, so the loops over the table begin at 1.
  for (size_t i = 1; i < table.size(); ++i) {
    if (table[i].Unsaved) return true;
  }
  return false;
}

// True means the caller may go on: nothing was unsaved, nobody is there to be asked, or the user
// chose OK. Any other answer leaves the flags as they are.
bool EventList::confirm_discard() {
  QStringList names;
  const std::vector<ScheduleEvent>& table = scheduling_.schedule().ScheduleEvents;
  for (size_t i = 1; i < table.size(); ++i) {
    if (table[i].Unsaved) names << table[i].Name;
  }
  if (names.isEmpty()) return true;
  if (!scheduling_.unattended()) {
    // The question is the message's first line, the names of the unsaved events, and the message's
    // third line.
    const QString question = message_line(scheduling_.messages(), msg::kChangedButNotSaved, 1) + kCrLf + kCrLf +
                             names.join(kCrLf) + kCrLf + kCrLf +
                             message_line(scheduling_.messages(), msg::kChangedButNotSaved, 3);
    if (scheduling_.ask(question, MSG(scheduling_.messages(), msg::kDataNotSaved), workspace::Buttons::kOkCancel,
                        workspace::BoxIcon::kExclamation) != workspace::Answer::kOk) {
      return false;
    }
  }
  scheduling_.edit_schedule([](ScheduleState& st) {
    std::vector<ScheduleEvent>& events = st.ScheduleEvents;
    // Only the flags are cleared. The edited values stay in the table until the files are read
    // again, for instance by list_events.
    for (size_t i = 1; i < events.size(); ++i) events[i].Unsaved = false;
  });
  return true;
}

// Holds copies, because refill empties the table before it looks the records up.
EventList::Carried EventList::unsaved_events() const {
  Carried carried;
  const std::vector<ScheduleEvent>& table = scheduling_.schedule().ScheduleEvents;
  for (size_t i = 1; i < table.size(); ++i) {
    if (table[i].Unsaved) carried.insert(table[i].Name.toLower(), table[i]);
  }
  return carried;
}

// Tells whether the caller should go on to refill. A refused name gives false, as nothing has
// changed. A disk error is reported but gives true, so the list is read again from what the folder
// really holds. The result codes serve as message numbers as well.
bool EventList::check_name(int result) {
  if (result == kItemBadName || result == kItemNameTaken) {
    scheduling_.inform(MSG(scheduling_.messages(), result), MSG(scheduling_.messages(), msg::kOperationCantDone));
    return false;
  }
  if (result == kItemDiskError)
    scheduling_.inform(MSG(scheduling_.messages(), result), MSG(scheduling_.messages(), msg::kOperationCantDone));
  return true;
}

void EventList::cmdADD_EV_Click() {
  Scheduling::Change change(scheduling_);
  const QString folder = current_playlist_folder();
  if (folder.isEmpty()) return;
  const QString name =
      scheduling_.host().input_box(MSG(scheduling_.messages(), msg::kCreatingEvent),
                                   MSG(scheduling_.messages(), msg::kEnterNameNewEvent), QString(), kNameLength);
  if (name.isEmpty() || !check_name(add_event_file(folder, name))) return;
  // If no file of that name turns up, refill falls back to the first event.
  refill(name, unsaved_events());
}

void EventList::cmdREN_EV_Click() {
  Scheduling::Change change(scheduling_);
  const QString folder = current_playlist_folder();
  const ScheduleEvent* e = current();
  if (folder.isEmpty() || e == nullptr) return;
  // A copy, since the table may change while the input box is open; e is not used after it.
  const QString old = e->Name;
  const QString name = scheduling_.host().input_box(MSG(scheduling_.messages(), msg::kRenaming),
                                                    MSG(scheduling_.messages(), msg::kRenameEvent), old, kNameLength);
  // A name that differs only in case counts as unchanged.
  if (name.isEmpty() || name.compare(old, Qt::CaseInsensitive) == 0) return;
  const int result = rename_event_file(folder, event_file(scheduling_.schedule().CurrentEvent), name);
  if (!check_name(result)) return;
  Carried carried = unsaved_events();
  // refill looks records up by the new file's name, so an unsaved record has to move to the new
  // key or its edits would be lost. Its Name changes too, because the record replaces the whole
  // entry and supplies the text of the row. After a disk error the old key stays right.
  if (result == kItemDone && carried.contains(old.toLower())) {
    ScheduleEvent moved = carried.take(old.toLower());
    moved.Name = name;
    carried.insert(name.toLower(), moved);
  }
  refill(name, carried);
}

void EventList::cmdDUP_EV_Click() {
  Scheduling::Change change(scheduling_);
  const QString folder = current_playlist_folder();
  const ScheduleEvent* e = current();
  if (folder.isEmpty() || e == nullptr) return;
  const QString name =
      scheduling_.host()
          .plain_input(MSG(scheduling_.messages(), msg::kEnterNameNewEvent),
                       MSG(scheduling_.messages(), msg::kCreatingEvent), propose_event_copy(folder, e->Name))
          .trimmed();
  if (name.isEmpty()) return;
  // The copy is made from the file, so unsaved edits of the original are not in it; they stay with
  // the original.
  if (!check_name(duplicate_event_file(folder, event_file(scheduling_.schedule().CurrentEvent), name))) return;
  refill(name, unsaved_events());
}

void EventList::cmdDEL_EV_Click() {
  Scheduling::Change change(scheduling_);
  const QString folder = current_playlist_folder();
  const ScheduleEvent* e = current();
  if (folder.isEmpty() || e == nullptr) return;
  QString question = MSG(scheduling_.messages(), msg::kDeleteEvent);
  question.replace(QLatin1Char('$'), e->Name);
  if (scheduling_.ask(question, MSG(scheduling_.messages(), msg::kCrucialOperation), workspace::Buttons::kOkCancel) ==
      workspace::Answer::kCancel)
    return;
  // The name is saved now because the refill clears the table e points into.
  const QString gone = e->Name.toLower();
  delete_event_file(event_file(scheduling_.schedule().CurrentEvent));
  Carried carried = unsaved_events();
  // The deleted event's unsaved record must not be carried on. Should its file still be there,
  // refill lists it again with the file's values.
  carried.remove(gone);
  refill(QString(), carried);
}

void EventList::cmdEDIT_DESCR_EV_Click() {
  Scheduling::Change change(scheduling_);
  const ScheduleEvent* e = current();
  if (e == nullptr) return;
  const QString text =
      scheduling_.host().input_box(MSG(scheduling_.messages(), msg::kEnterComment),
                                   MSG(scheduling_.messages(), msg::kEnterCommentEvent), e->Description, kNameLength);
  e = current();  // the box lets the timers run
  // An empty answer is taken as no change, like the old text itself.
  if (e == nullptr || text.isEmpty() || text == e->Description) return;
  edit_current([&text](ScheduleEvent& target) { target.Description = text; });
  // The box is filled here because edited only sets the flag and the picture and, unlike store,
  // does not redraw.
  scheduling_.model().txtCOMMENT_EV.text = text;
  edited();
}

void EventList::chkSCHEDULE_EV_Click(bool ticked) {
  Scheduling::Change change(scheduling_);
  // The redraw in store also shows or hides the schedule controls to suit the new value.
  store(field(&ScheduleEvent::Enabled), box_value(ticked));
}

void EventList::chkDATE_FROM_Click(bool ticked) {
  Scheduling::Change change(scheduling_);
  store(field(&ScheduleEvent::FromEnabled), box_value(ticked));
}

void EventList::chkDATE_FROM_ENABLE_Click(bool ticked) {
  Scheduling::Change change(scheduling_);
  store(field(&ScheduleEvent::FromDateEnabled), box_value(ticked));
}

void EventList::chkDATE_TILL_ENABLE_Click(bool ticked) {
  Scheduling::Change change(scheduling_);
  store(field(&ScheduleEvent::TillDateEnabled), box_value(ticked));
}

void EventList::chkDAY_Click(int index, bool ticked) {
  Scheduling::Change change(scheduling_);
  if (index < 0 || index > 7) return;
  // Boxes 0 to 5 are days 1 to 6, and boxes 6 and 7 are both day 7, so either Sunday box changes
  // the same slot.
  const size_t day = static_cast<size_t>(std::min(index + 1, 7));
  store(
      [day](ScheduleEvent & e) -> auto& { return e.Weekdays[day]; }, box_value(ticked));
}

void EventList::selONCE_Click() {
  Scheduling::Change change(scheduling_);
  // For the three modes too, the redraw in store matters: it sets which till and gap controls are
  // enabled.
  store(field(&ScheduleEvent::TillMode), schedule::TillModeCode::kOnce);
}

void EventList::selLOOP_Click() {
  Scheduling::Change change(scheduling_);
  store(field(&ScheduleEvent::TillMode), schedule::TillModeCode::kLoop);
}

void EventList::selLOOP_TILL_Click() {
  Scheduling::Change change(scheduling_);
  store(field(&ScheduleEvent::TillMode), schedule::TillModeCode::kLoopUntil);
}

void EventList::txtDATE_FROM_Validate(const QString& text) {
  Scheduling::Change change(scheduling_);
  // The converted text is stored, and the redraw puts it in the box in place of what was typed.
  store(field(&ScheduleEvent::FromDate), stored_date_of_text(text));
}

void EventList::txtDATE_TILL_Validate(const QString& text) {
  Scheduling::Change change(scheduling_);
  store(field(&ScheduleEvent::TillDate), stored_date_of_text(text));
}

void EventList::txtTIME_FROM_Validate(const QString& text) {
  Scheduling::Change change(scheduling_);
  store(field(&ScheduleEvent::FromTime), stored_time_of_text(text));
}

void EventList::txtTIME_TILL_Validate(const QString& text) {
  Scheduling::Change change(scheduling_);
  store(field(&ScheduleEvent::TillTime), stored_time_of_text(text));
}

void EventList::txtGAPS_Validate(const QString& text) {
  Scheduling::Change change(scheduling_);
  store(field(&ScheduleEvent::Gaps), gaps_of_text(text));
}

void EventList::step_gaps(int delta) {
  Scheduling::Change change(scheduling_);
  // The schedule:: prefix is needed, as the plain name would find this method and not the function
  // that works out the new number.
  if (const ScheduleEvent* e = current()) store(field(&ScheduleEvent::Gaps), schedule::step_gaps(e->Gaps, delta));
}

void EventList::pick_event_date(bool from) {
  if (current() == nullptr) return;
  // The calendar opens on the date now in the box, and pick_date puts the choice in the same
  // variable. A cancelled or invalid choice leaves the event alone.
  QDate date = calendar_date_of_text((from ? scheduling_.model().txtDATE_FROM : scheduling_.model().txtDATE_TILL).text);
  if (!scheduling_.host().pick_date(date) || !date.isValid()) return;
  // The calendar lets the timers run: store looks for the current event again.
  store(field(from ? &ScheduleEvent::FromDate : &ScheduleEvent::TillDate), date_text(date));
}

void EventList::cmdDATE_FROM_Click() {
  Scheduling::Change change(scheduling_);
  pick_event_date(true);
}

void EventList::cmdDATE_TILL_Click() {
  Scheduling::Change change(scheduling_);
  pick_event_date(false);
}

}  // namespace schedule
