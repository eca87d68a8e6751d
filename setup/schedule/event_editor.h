#pragma once
// The event editor's values: what the schedule controls show for an event,
// and how the typed texts become the stored values.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

#include "setup/schedule/schedule_state.h"

namespace schedule {

// Characters the editor's text boxes take.
inline constexpr int kDateBoxLimit = 10;
inline constexpr int kTimeBoxLimit = 8;
inline constexpr int kGapsBoxLimit = 8;
inline constexpr int kHoursMax = 999;

// A box is ticked when the field's lowest bit is set (-1 from a file, 1
// from the editor); what a ticked box stores.
bool ticks(int32_t field);
int32_t box_value(bool ticked);

// The schedule controls of one event (frameSCHEDULE_PL).
struct ScheduleDisplay {
  bool fromTicked = false;          // chkDATE_FROM
  bool fromDateBoxEnabled = false;  // chkDATE_FROM_ENABLE
  bool fromDateBoxTicked = false;
  QString fromDate;              // txtDATE_FROM
  bool fromDateEnabled = false;  // txtDATE_FROM and cmdDATE_FROM
  QString fromTime;              // txtTIME_FROM
  bool fromTimeEnabled = false;
  QString tillDate;                 // txtDATE_TILL
  QString tillTime;                 // txtTIME_TILL
  std::array<bool, 8> days{};       // chkDAY(0..7)
  int option = -1;                  // ticked option: 0 selONCE, 1 selLOOP, 2 selLOOP_TILL
  bool tillDateBoxEnabled = false;  // chkDATE_TILL_ENABLE
  bool tillDateBoxTicked = false;
  bool tillDateEnabled = false;  // txtDATE_TILL and cmdDATE_TILL
  bool tillTimeEnabled = false;  // txtTIME_TILL
  bool gapsEnabled = false;      // txtGAPS, cmdGAP_UP, cmdGAP_DN
  QString gaps;                  // txtGAPS
};

// The display of the event's schedule. A date or time that is not a valid
// stored text is replaced in the event by today or the current time first.
ScheduleDisplay schedule_display(schedule::ScheduleEvent& event, const QDateTime& now);

// Minutes as "h:MM": 90 "1:30", 5 "0:05", 1440 "24:00".
QString gaps_text(int32_t minutes);
// "hours:minutes" typed into txtGAPS: a plain number counts as hours,
// minutes above 59 are allowed; hours 0..999, the total 1..59999.
int32_t gaps_of_text(const QString& text);
// One step of the up and down buttons, held to 1..59999.
int32_t step_gaps(int32_t minutes, int32_t delta);

// A typed date or time as stored: "YYYY-MM-DD" / "HH:MM:SS", or "" when it
// cannot be read.
QString stored_date_of_text(const QString& text);
QString stored_time_of_text(const QString& text);

// The date a calendar opens at for the text of a date box: its parts split
// at "-" (year, month, rest), each taken as a number; invalid when they
// make no date.
QDate calendar_date_of_text(const QString& text);

}  // namespace schedule
