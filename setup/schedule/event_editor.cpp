/*
 * Translates between an event's stored fields and what the schedule controls show or accept.
 * schedule_display fills one plain struct from an event, and the text functions turn typed input
 * into stored dates, times and minutes. Nothing is kept between calls; the current time is passed
 * in. The one side effect is that schedule_display repairs unreadable dates and times in the event
 * it is given.
 */
#include "setup/schedule/event_editor.h"

#include <algorithm>

#include "common/strings.h"
#include "setup/schedule/date_text.h"
#include "setup/schedule/event_table.h"
#include "setup/workspace/ini_io.h"

namespace schedule {

namespace {

void valid_date(QString& field, const QDateTime& now) {
  if (!stored_date(field).isValid()) field = date_text(now.date());
}

void valid_time(QString& field, const QDateTime& now) {
  if (!stored_time(field).isValid()) field = time_text(now.time());
}

void show_till_mode(const ScheduleEvent& e, ScheduleDisplay& d) {
  // An unknown mode keeps the defaults of the display: option -1, so no option is ticked, and the
  // till and gap controls disabled.
  switch (e.TillMode) {
    case schedule::TillModeCode::kOnce:
    case schedule::TillModeCode::kLoop:
      d.option = static_cast<int>(e.TillMode);
      d.tillDateBoxEnabled = false;
      d.tillDateEnabled = false;
      d.tillTimeEnabled = false;
      d.gapsEnabled = e.TillMode == schedule::TillModeCode::kLoop;
      break;
    case schedule::TillModeCode::kLoopUntil:
      d.option = static_cast<int>(e.TillMode);
      d.tillDateBoxEnabled = true;
      d.tillDateBoxTicked = ticks(e.TillDateEnabled);
      d.tillDateEnabled = e.TillDateEnabled != 0;
      d.tillTimeEnabled = true;
      d.gapsEnabled = true;
      break;
    default: break;
  }
}

}  // namespace

bool ticks(int32_t field) { return (field & 1) != 0; }

int32_t box_value(bool ticked) { return ticked ? schedule::kFlagTicked : schedule::kFlagClear; }

ScheduleDisplay schedule_display(ScheduleEvent& e, const QDateTime& now) {
  ScheduleDisplay d;
  d.fromTicked = ticks(e.FromEnabled);
  d.fromDateBoxEnabled = e.FromEnabled != 0;
  d.fromDateBoxTicked = ticks(e.FromDateEnabled);
  for (size_t day = 1; day <= 7; ++day) d.days[day - 1] = ticks(e.Weekdays[day]);
  // Weekdays counts from 1 and days from 0, so the loop fills days 0 to 6; the eighth box repeats
  // the seventh and both show Weekdays[7].
  d.days[7] = d.days[6];
  // The repair must come before the copy, or the display would show the unreadable text while the
  // event holds the new one.
  valid_date(e.FromDate, now);
  d.fromDate = e.FromDate;
  // The bitwise test needs a common bit: -1 with 1 enables the date, -1 with 0 does not.
  d.fromDateEnabled = (e.FromEnabled & e.FromDateEnabled) != 0;
  valid_time(e.FromTime, now);
  d.fromTime = e.FromTime;
  d.fromTimeEnabled = e.FromEnabled != 0;
  valid_date(e.TillDate, now);
  d.tillDate = e.TillDate;
  valid_time(e.TillTime, now);
  d.tillTime = e.TillTime;
  d.gaps = gaps_text(e.Gaps);
  show_till_mode(e, d);
  return d;
}

// The minutes are padded to two digits and the hours are not: 125 gives "2:05".
QString gaps_text(int32_t minutes) {
  return QString::number(minutes / 60) + QLatin1Char(':') +
         QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

int32_t gaps_of_text(const QString& text) {
  QString t = common::trim_blanks(text);
  if (t.startsWith(QLatin1Char(':'))) t.remove(0, 1);
  const int colon = t.indexOf(QLatin1Char(':'));
  const QString hours = colon < 0 ? t : t.left(colon);
  const QString minutes = colon < 0 ? QString() : t.mid(colon + 1);
  const int64_t h = workspace::clamped_number(hours, 0, kHoursMax);
  // The sum is formed in 64 bits so that a large minutes part cannot overflow before it is
  // limited. "1:90" gives 60 + 90 = 150, "999:59" gives 59940 + 59 = 59999, and "0:0" is raised to
  // 1.
  const int64_t total = static_cast<int64_t>(workspace::whole_number(minutes)) + h * 60;
  return static_cast<int32_t>(std::min<int64_t>(kGapsEditorMax, std::max<int64_t>(1, total)));
}

// At the lower end a step down has no effect: 1 with a delta of -1 stays 1.
int32_t step_gaps(int32_t minutes, int32_t delta) { return common::ClampLong(1, kGapsEditorMax, minutes + delta); }

QString stored_date_of_text(const QString& text) {
  const QDate d = read_date(text);
  return d.isValid() ? date_text(d) : QString();
}

QString stored_time_of_text(const QString& text) {
  const QTime t = read_time(text);
  return t.isValid() ? time_text(t) : QString();
}

QDate calendar_date_of_text(const QString& text) {
  QString rest = common::trim_blanks(text);
  // The two GetToken calls must run in this order, as each takes its part off the front of `rest`;
  // what remains is the day. Unlike read_date, this reads year first whatever the locale.
  const QString year = common::GetToken(rest, QStringLiteral("-"));
  const QString month = common::GetToken(rest, QStringLiteral("-"));
  return QDate(workspace::whole_number(year), workspace::whole_number(month), workspace::whole_number(rest));
}

}  // namespace schedule
