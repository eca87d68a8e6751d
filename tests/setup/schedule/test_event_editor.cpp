/*
 * Checks the functions that turn typed text into stored gaps, dates and times, and the one that
 * turns an event into what the schedule controls show. Texts go in and values come out without
 * files or a window; the display gets the current time as an argument. schedule_display also
 * writes into the event it is given, so later calls on the same event build on earlier ones.
 */
#include <gtest/gtest.h>

#include "setup/schedule/event_editor.h"
#include "setup/schedule/event_file.h"
#include "tests/setup/workspace/workspace_fixture.h"

namespace {

using namespace workspace;
using namespace schedule;
using schedule::ScheduleDisplay;

TEST(EventEditorValues, GapsAsTypedStoredAndShown) {
  struct Row {
    const char* typed;
    int stored;
    const char* shown;
  };
  // A gap is stored in seconds and typed as minutes:seconds, and a number without a colon counts
  // as minutes: 90 gives 90 * 60 = 5400. Minutes stop at 999, so 1000 gives 59940, and the sum
  // stops at 59999, so 999:99 (59940 + 99) is cut. The result never goes below 1, which is also
  // what empty or unreadable text gives.
  for (const Row& r : std::vector<Row>{{"1:30", 90, "1:30"},
                                       {"90", 5400, "90:00"},
                                       {"0:90", 90, "1:30"},
                                       {"0:0", 1, "0:01"},
                                       {"", 1, "0:01"},
                                       {"1000", 59940, "999:00"},
                                       {"999:99", 59999, "999:59"},
                                       {":45", 2700, "45:00"},
                                       {"1.5", 120, "2:00"},
                                       {" 24:00 ", 1440, "24:00"},
                                       {"abc", 1, "0:01"}}) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(schedule::gaps_of_text(r.typed), r.stored);
    EXPECT_EQ(schedule::gaps_text(schedule::gaps_of_text(r.typed)), r.shown);
  }
  EXPECT_EQ(schedule::gaps_text(5), "0:05");
  EXPECT_EQ(schedule::step_gaps(1, -1), 1);
  EXPECT_EQ(schedule::step_gaps(59999, 1), 59999);
  EXPECT_EQ(schedule::step_gaps(90, 1), 91);
}

TEST(EventEditorValues, TypedDatesAndTimes) {
  EXPECT_EQ(schedule::stored_date_of_text("2024-2-9"), "2024-02-09");
  // A date that is not in the calendar gives an empty text, as does a time without minutes below.
  EXPECT_EQ(schedule::stored_date_of_text("2024-02-30"), "");
  EXPECT_EQ(schedule::stored_time_of_text("7:5"), "07:05:00");
  EXPECT_EQ(schedule::stored_time_of_text("07:05:00"), "07:05:00");
  EXPECT_EQ(schedule::stored_time_of_text("7"), "");
  EXPECT_EQ(schedule::calendar_date_of_text(" 2024-02-29 "), QDate(2024, 2, 29));
  EXPECT_FALSE(schedule::calendar_date_of_text("soon").isValid());
}

// What the schedule controls show for each till mode and the values that
// could not be read.
TEST(EventEditorValues, TheDisplayFollowsTheTillMode) {
  const QDateTime now = workspace_test::fixed_clock();
  ScheduleEvent e = schedule::event_defaults("New", now);
  e.Enabled = 1;
  ScheduleDisplay d = schedule::schedule_display(e, now);
  EXPECT_FALSE(d.fromTicked);
  EXPECT_FALSE(d.fromDateBoxEnabled);
  EXPECT_FALSE(d.fromDateEnabled);
  EXPECT_FALSE(d.fromTimeEnabled);
  EXPECT_EQ(d.option, 0);
  EXPECT_FALSE(d.tillDateBoxEnabled || d.tillDateEnabled || d.tillTimeEnabled || d.gapsEnabled);
  EXPECT_EQ(d.fromDate, "2017-03-05");
  EXPECT_EQ(d.fromTime, "07:04:09");
  EXPECT_EQ(d.gaps, "0:01");
  for (bool day : d.days) EXPECT_TRUE(day);

  e.FromEnabled = 1;
  e.FromDateEnabled = -1;
  e.TillMode = TillModeCode::kLoopUntil;
  e.TillDateEnabled = 0;
  // Slot 0 is not shown; slots 1 to 7 run from Monday to Sunday. The display has eight boxes, and
  // the last two both show slot 7.
  e.Weekdays = {0, 1, 0, 0, 0, 0, 0, 1};
  e.FromDate = "";
  e.TillTime = "nonsense";
  d = schedule::schedule_display(e, now);
  EXPECT_TRUE(d.fromTicked && d.fromDateBoxEnabled && d.fromDateBoxTicked && d.fromDateEnabled && d.fromTimeEnabled);
  EXPECT_EQ(d.option, 2);
  EXPECT_TRUE(d.tillDateBoxEnabled);
  EXPECT_FALSE(d.tillDateBoxTicked);
  EXPECT_FALSE(d.tillDateEnabled);
  EXPECT_TRUE(d.tillTimeEnabled && d.gapsEnabled);
  // The event itself was repaired: the empty date and the unreadable time now hold the values of
  // the given moment.
  EXPECT_EQ(e.FromDate, "2017-03-05");
  EXPECT_EQ(e.TillTime, "07:04:09");
  EXPECT_EQ(d.days, (std::array<bool, 8>{true, false, false, false, false, false, true, true}));

  e.TillMode = TillModeCode::kLoop;
  e.FromEnabled = 0;
  d = schedule::schedule_display(e, now);
  EXPECT_EQ(d.option, 1);
  EXPECT_TRUE(d.gapsEnabled);
  EXPECT_FALSE(d.tillTimeEnabled || d.fromDateEnabled || d.fromDateBoxEnabled);
  EXPECT_TRUE(d.fromDateBoxTicked);  // ticked, but disabled
}

}  // namespace
