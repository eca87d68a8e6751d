#pragma once
// The event side of the Scheduling mode: the event list of the selected
// playlist, the event file buttons, and the editor of the selected event's
// description and schedule.
//
// Edits change the event in the state at once, through the owner (the
// schedule works with them);
// each event keeps its own unsaved mark, shown by imgUPDATE_EV while it is
// the current one. Before a refill from disk would drop unsaved edits, the
// operator is asked; the event file buttons carry the unsaved events over.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

#include "setup/schedule/schedule_state.h"

namespace schedule {

class Scheduling;

class EventList {
 public:
  explicit EventList(Scheduling& s) : scheduling_(s) {}

  // The folder of the selected playlist; "" when none is selected.
  QString current_playlist_folder() const;
  // The event file of entry `eventIndex` (1 to n); "" for any other index.
  QString event_file(int eventIndex) const;
  // The current event, or nullptr when none is selected.
  const schedule::ScheduleEvent* current() const;
  // Runs `edit` on the current event through the owner (nothing when none
  // is selected).
  void edit_current(const std::function<void(schedule::ScheduleEvent&)>& edit);

  void list_events(const QString& name);
  void clear_list();
  void lstEVENTS_Click();
  // The operator picks line `index` of the event list.
  void pick_event(int index);
  void show_event_properties();
  void set_event_saved(bool saved);

  // True when no event has unsaved edits, or the operator lets them go
  // (unattended runs let them go without a question).
  bool confirm_discard();
  bool unsaved_edits() const;

  void cmdADD_EV_Click();
  void cmdREN_EV_Click();
  void cmdDUP_EV_Click();
  void cmdDEL_EV_Click();
  void cmdEDIT_DESCR_EV_Click();

  void chkSCHEDULE_EV_Click(bool ticked);
  void chkDATE_FROM_Click(bool ticked);
  void chkDATE_FROM_ENABLE_Click(bool ticked);
  void chkDATE_TILL_ENABLE_Click(bool ticked);
  void chkDAY_Click(int index, bool ticked);
  void selONCE_Click();
  void selLOOP_Click();
  void selLOOP_TILL_Click();

  // The Validate handlers of the text boxes (focus leaves the box, or Enter).
  void txtDATE_FROM_Validate(const QString& text);
  void txtDATE_TILL_Validate(const QString& text);
  void txtTIME_FROM_Validate(const QString& text);
  void txtTIME_TILL_Validate(const QString& text);
  void txtGAPS_Validate(const QString& text);
  void step_gaps(int delta);

  void cmdDATE_FROM_Click();
  void cmdDATE_TILL_Click();

  // Marks the current event as changed.
  void edited();

 private:
  // Unsaved events by lower-case name, to put back after a refill.
  using Carried = QMap<QString, schedule::ScheduleEvent>;
  Carried unsaved_events() const;
  void refill(const QString& name, const Carried& carried);
  bool check_name(int result);
  // Puts `value` into the current event's field that `field` picks; marks
  // the event changed when the value differs; shows the event.
  template <typename Field, typename Value>
  void store(Field field, const Value& value);
  void pick_event_date(bool from);
  void show_schedule(const schedule::ScheduleEvent& e);
  void report_bad_files(const QStringList& files);

  void set_current_event(int index);

  Scheduling& scheduling_;
  QStringList files_;  // the event file of each line of lstEVENTS
};

}  // namespace schedule
