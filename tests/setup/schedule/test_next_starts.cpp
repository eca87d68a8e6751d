/*
 * Checks when an event is due next, as a pure calculation from the event, the current time and the
 * moment scheduling was switched on. Small builders make events of each kind, and tables of rows
 * pair them with an expected start that check() compares with next_start. The zone is fixed to
 * Europe/Berlin, so the daylight saving rows do not depend on the computer's setting. The last two
 * tests cover the wall-clock conversion and the pass over a whole table.
 */
#include <gtest/gtest.h>

#include <functional>

#include "setup/schedule/event_file.h"
#include "setup/schedule/next_starts.h"
#include "setup/schedule/wall_clock.h"
#include "tests/setup/schedule/schedule_fixture.h"

namespace {

using namespace workspace;
using namespace schedule;

// Local moments; `utc` builds one from universal time, for the hour that
// the end of daylight saving time shows twice.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toLocalTime();
}

ScheduleEvent enabled() {
  ScheduleEvent e = schedule::event_defaults("E", at(2024, 1, 1, 0, 0));
  e.Enabled = 1;
  return e;
}
// Makes a repeating event whose gaps are minutes: from 08:00 with 15 it is due at 08:00, 08:15 and
// so on.
ScheduleEvent loop(const char* from, int gaps) {
  ScheduleEvent e = enabled();
  e.TillMode = TillModeCode::kLoop;
  e.FromEnabled = 1;
  e.FromTime = from;
  e.Gaps = gaps;
  return e;
}
// With no till date set, the till time is a limit within each day, not the end of the series.
ScheduleEvent loop_until(const char* from, const char* till, int gaps) {
  ScheduleEvent e = loop(from, gaps);
  e.TillMode = TillModeCode::kLoopUntil;
  e.TillTime = till;
  return e;
}
// Without a from date the time applies on each ticked day; once_at adds the date and so turns it
// into a single moment.
ScheduleEvent once_a_day(const char* time) {
  ScheduleEvent e = enabled();
  e.FromEnabled = 1;
  e.FromTime = time;
  return e;
}
ScheduleEvent once_at(const char* date, const char* time) {
  ScheduleEvent e = once_a_day(time);
  e.FromDateEnabled = 1;
  e.FromDate = date;
  return e;
}
// Takes the event by value, so the caller's event keeps its days. Weekday numbers start with 1 for
// Monday.
ScheduleEvent only_on(ScheduleEvent e, std::initializer_list<int> days) {
  e.Weekdays.fill(0);
  for (int d : days) e.Weekdays[static_cast<size_t>(d)] = 1;
  return e;
}

// One case for check(). schedulingStart matters because a loop may carry on a series begun on an
// earlier day, and an event without a from time is due only just after switching on.
struct Row {
  const char* what;
  ScheduleEvent event;
  QDateTime schedulingStart;
  QDateTime now;
  QDateTime expected;  // invalid: no next start
};

void check(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const QDateTime next = schedule::next_start(row.event, row.now, row.schedulingStart);
    // Validity is compared first, as an invalid date has no moment to compare. Moments are
    // compared in UTC because in the repeated hour two different moments show the same local time.
    EXPECT_EQ(next.isValid(), row.expected.isValid()) << next.toString(Qt::ISODate).toStdString();
    if (next.isValid() && row.expected.isValid()) {
      EXPECT_EQ(next.toUTC(), row.expected.toUTC()) << next.toString(Qt::ISODateWithMs).toStdString() << " expected "
                                                    << row.expected.toString(Qt::ISODateWithMs).toStdString();
    }
  }
}

class NextStartsTest : public schedule_test::ScheduleTest {
 protected:
  // Held as a member so that the zone applies for the whole of each test, including the
  // construction of the rows.
  schedule_test::LocalZone zone{"Europe/Berlin"};
};

// 2024-05-06 is a Monday.
TEST_F(NextStartsTest, EachKindOfSchedule) {
  const QDateTime none;
  const QDateTime monday = at(2024, 5, 6, 6, 0);
  // The gap is one minute and the last start was at 10:00:00. Up to and including 30 s after it
  // nothing is due; at 31 s the start at 10:01 is offered.
  ScheduleEvent guarded = loop("08:00:00", 1);
  guarded.LastStart = at(2024, 5, 6, 10, 0, 0);
  // The last start lies after the row's current time, as happens when the clock is put back.
  // Without an exception for this, the event could stay blocked until the clock caught up.
  ScheduleEvent clockBack = loop("08:00:00", 15);
  clockBack.LastStart = at(2024, 5, 6, 10, 30, 0);
  ScheduleEvent tillPast = loop_until("08:00:00", "09:00:00", 15);
  tillPast.TillDateEnabled = 1;
  tillPast.TillDate = "2024-05-06";
  ScheduleEvent fromAhead = loop("08:00:00", 15);
  fromAhead.FromDateEnabled = 1;
  fromAhead.FromDate = "2024-05-16";
  ScheduleEvent disabled = loop("08:00:00", 15);
  disabled.Enabled = 0;
  ScheduleEvent withoutFrom = enabled();

  // Loops and daily events tolerate a few seconds' delay: 3 s after 10:15 the answer is still
  // 10:15, 6 s after it is 10:30. A fixed date and time is stricter and is over one full second
  // later. For the series from yesterday with a gap of 7, 205 steps are 1435 minutes, which leads
  // from 08:00 to 07:55 today. A daily event asked on an unticked day gives none, while one that
  // has missed its time on a ticked day gives the next ticked day.
  check({
      {"loop: the next run", loop("08:00:00", 15), monday, at(2024, 5, 6, 10, 7, 3), at(2024, 5, 6, 10, 15)},
      {"loop: 3 s late stays", loop("08:00:00", 15), monday, at(2024, 5, 6, 10, 15, 3), at(2024, 5, 6, 10, 15)},
      {"loop: 6 s late moves on", loop("08:00:00", 15), monday, at(2024, 5, 6, 10, 15, 6), at(2024, 5, 6, 10, 30)},
      {"loop: switched on before the from time", loop("08:00:00", 15), at(2024, 5, 6, 7, 0), at(2024, 5, 6, 7, 50),
       at(2024, 5, 6, 8, 0)},
      {"loop: yesterday's series goes on", loop("08:00:00", 7), at(2024, 5, 5, 7, 0), at(2024, 5, 6, 7, 50),
       at(2024, 5, 6, 7, 55)},
      {"loop: each day starts again at the from time", loop("08:00:00", 15), at(2024, 5, 5, 7, 0),
       at(2024, 5, 6, 7, 50), at(2024, 5, 6, 8, 0)},
      {"loop until 18:00", loop_until("08:00:00", "18:00:00", 60), at(2024, 5, 5, 7, 0), at(2024, 5, 6, 17, 30),
       at(2024, 5, 6, 18, 0)},
      {"loop until: the series goes on after midnight", loop_until("08:00:00", "18:00:00", 60), at(2024, 5, 5, 7, 0),
       at(2024, 5, 6, 18, 30), at(2024, 5, 7, 0, 0)},
      {"loop until a moment that has passed", tillPast, monday, at(2024, 5, 6, 10, 0), none},
      {"loop from a date ten days ahead", fromAhead, monday, at(2024, 5, 6, 10, 0), none},
      {"not enabled", disabled, monday, at(2024, 5, 6, 10, 0), none},
      {"once a day, 4 s late", only_on(once_a_day("09:00:00"), {1}), monday, at(2024, 5, 6, 9, 0, 4),
       at(2024, 5, 6, 9, 0)},
      {"once a day, 6 s late: next week", only_on(once_a_day("09:00:00"), {1}), monday, at(2024, 5, 6, 9, 0, 6),
       at(2024, 5, 13, 9, 0)},
      {"once a day, on a day not ticked: none", only_on(once_a_day("09:00:00"), {1}), monday, at(2024, 5, 7, 8, 0),
       none},
      {"once at a moment ahead", once_at("2024-05-06", "12:00:00"), monday, at(2024, 5, 6, 11, 0),
       at(2024, 5, 6, 12, 0)},
      {"once at a moment, in its own second", once_at("2024-05-06", "12:00:00"), monday,
       at(2024, 5, 6, 12, 0, 0).addMSecs(900), at(2024, 5, 6, 12, 0)},
      {"once at a moment, 1 s late", once_at("2024-05-06", "12:00:00"), monday, at(2024, 5, 6, 12, 0, 1), none},
      {"once at a moment on a day not ticked", only_on(once_at("2024-05-06", "12:00:00"), {2}), monday,
       at(2024, 5, 6, 11, 0), none},
      {"once without a from time, just switched on", withoutFrom, at(2024, 5, 6, 10, 0, 0), at(2024, 5, 6, 10, 0, 2),
       at(2024, 5, 6, 10, 0, 2)},
      {"once without a from time, switched on earlier", withoutFrom, at(2024, 5, 6, 10, 0, 0), at(2024, 5, 6, 10, 0, 6),
       none},
      {"once without a from time, today not ticked", only_on(withoutFrom, {2}), at(2024, 5, 6, 10, 0, 0),
       at(2024, 5, 6, 10, 0, 1), none},
      {"started 30 s ago", guarded, monday, at(2024, 5, 6, 10, 0, 30), none},
      {"started 31 s ago", guarded, monday, at(2024, 5, 6, 10, 0, 31), at(2024, 5, 6, 10, 1)},
      {"a start in the future (clock put back) suppresses nothing", clockBack, monday, at(2024, 5, 6, 10, 0, 10),
       at(2024, 5, 6, 10, 15)},
  });
}

TEST_F(NextStartsTest, MonthAndYearEndsAndLeapDays) {
  // Dates must roll over correctly: 2024-04-30 is a Tuesday whose 08:00 has passed, and with only
  // Monday and Tuesday ticked the next start is Monday, 6 May.
  check({
      {"once a day onto a leap day", only_on(once_a_day("23:30:00"), {3, 4}), at(2024, 2, 1, 0, 0),
       at(2024, 2, 28, 23, 40), at(2024, 2, 29, 23, 30)},
      {"a loop from a leap day into March", loop("23:00:00", 60), at(2024, 2, 28, 12, 0), at(2024, 2, 29, 23, 30),
       at(2024, 3, 1, 0, 0)},
      {"a loop into the new year", loop("00:00:00", 15), at(2024, 12, 30, 12, 0), at(2024, 12, 31, 23, 50),
       at(2025, 1, 1, 0, 0)},
      {"once at the last second of the year", once_at("2024-12-31", "23:59:59"), at(2024, 12, 1, 0, 0),
       at(2024, 12, 31, 23, 59, 58), at(2024, 12, 31, 23, 59, 59)},
      {"once a day at the end of a 30-day month", only_on(once_a_day("08:00:00"), {1, 2}), at(2024, 4, 1, 0, 0),
       at(2024, 4, 30, 9, 0), at(2024, 5, 6, 8, 0)},
      {"loop until a date in the next year",
       [] {
         // With a till date the 09:00 limit applies to that date alone, so at 23:40 on the day
         // before the series still goes on to midnight.
         ScheduleEvent e = loop_until("08:00:00", "09:00:00", 30);
         e.TillDateEnabled = 1;
         e.TillDate = "2025-01-01";
         return e;
       }(),
       at(2024, 12, 31, 7, 0), at(2024, 12, 31, 23, 40), at(2025, 1, 1, 0, 0)},
  });
}

// Europe/Berlin: on 2024-03-31 the clocks go from 02:00 to 03:00, on
// 2024-10-27 from 03:00 back to 02:00.
TEST_F(NextStartsTest, ChangesOfDaylightSavingTime) {
  // Steps are counted in wall-clock time: 13 gaps of 90 minutes after 08:00 show 03:30, although
  // an hour was skipped on the way. In October 00:30 UTC is the first 02:30 and 01:30 UTC the
  // second. Starts belong to the first showing only, so a series asked at 01:07 UTC waits until
  // 02:00 UTC, which is 03:00 local time.
  check({
      {"a start in the skipped hour moves to the end of the gap", once_a_day("02:30:00"), at(2024, 3, 30, 12, 0),
       at(2024, 3, 31, 1, 59), at(2024, 3, 31, 3, 0)},
      {"... and is due there", once_a_day("02:30:00"), at(2024, 3, 30, 12, 0), at(2024, 3, 31, 3, 0, 3),
       at(2024, 3, 31, 3, 0)},
      {"a series keeps its wall-clock times across the change", loop("08:00:00", 90), at(2024, 3, 30, 7, 0),
       at(2024, 3, 31, 3, 10), at(2024, 3, 31, 3, 30)},
      {"a series after the change", loop("08:00:00", 90), at(2024, 3, 30, 7, 0), at(2024, 3, 31, 9, 40),
       at(2024, 3, 31, 11, 0)},
      {"the repeated hour, first showing", once_a_day("02:30:00"), at(2024, 10, 26, 12, 0),
       utc(2024, 10, 27, 0, 29, 58), utc(2024, 10, 27, 0, 30)},
      {"the repeated hour, second showing: not again", once_a_day("02:30:00"), at(2024, 10, 26, 12, 0),
       utc(2024, 10, 27, 1, 30, 2), at(2024, 10, 28, 2, 30)},
      {"a series in the first showing", loop("00:00:00", 15), at(2024, 10, 26, 12, 0), utc(2024, 10, 27, 0, 7),
       utc(2024, 10, 27, 0, 15)},
      {"a series in the second showing waits for the hour after", loop("00:00:00", 15), at(2024, 10, 26, 12, 0),
       utc(2024, 10, 27, 1, 7), utc(2024, 10, 27, 2, 0)},
      {"a series after the repeated hour", loop("00:00:00", 15), at(2024, 10, 26, 12, 0), utc(2024, 10, 27, 2, 1),
       utc(2024, 10, 27, 2, 15)},
  });
}

TEST_F(NextStartsTest, WallClockMomentsAcrossTheChanges) {
  using schedule::from_wall;
  using schedule::to_wall;
  const schedule::WallSeconds gap = to_wall(QDate(2024, 3, 31), QTime(2, 30));
  // 02:30 does not exist on this day, so the result is the end of the gap, 03:00 local time or
  // 01:00 UTC.
  EXPECT_EQ(from_wall(gap).toUTC(), QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC));
  const schedule::WallSeconds twice = to_wall(QDate(2024, 10, 27), QTime(2, 30));
  EXPECT_EQ(from_wall(twice).toUTC(), QDateTime(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC));
  // Both showings of 02:30 give the same wall value, and from_wall picks the first. Converting the
  // second showing to wall time and back therefore lands an hour earlier.
  EXPECT_EQ(to_wall(utc(2024, 10, 27, 1, 30)), twice);
  const schedule::WallSeconds plain = to_wall(QDate(2024, 5, 6), QTime(10, 15, 3));
  EXPECT_EQ(from_wall(plain), at(2024, 5, 6, 10, 15, 3));
  EXPECT_EQ(schedule::wall_weekday(plain), 1);
}

TEST_F(NextStartsTest, TheTableLeavesTheRetryAlone) {
  std::vector<ScheduleEvent> table(3);
  // Entry 0 gets a time that no loop rule would produce, so any recalculation of the retry would
  // show.
  table[0].NextStart = at(2024, 5, 6, 10, 2);
  table[0].Enabled = -1;
  table[1] = loop("08:00:00", 15);
  table[2] = loop("08:00:00", 15);
  table[2].Enabled = 0;
  // A time left over from when the event was enabled: the pass has to clear it, or a disabled
  // event would still appear to be due.
  table[2].NextStart = at(2024, 5, 6, 9, 0);
  schedule::compute_next_starts(table, at(2024, 5, 6, 10, 7, 3), at(2024, 5, 6, 6, 0));
  EXPECT_EQ(table[0].NextStart, at(2024, 5, 6, 10, 2));
  EXPECT_EQ(table[1].NextStart, at(2024, 5, 6, 10, 15));
  EXPECT_FALSE(table[2].NextStart.isValid());
}

}  // namespace
