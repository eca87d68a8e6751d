/*
 * Checks when the schedule evaluator starts events, what it logs and which next start it shows,
 * with a clock that moves only when a test sets it. An evaluation is reached directly through
 * evaluate_at or by ticks of the schedule timer, where every fourth one evaluates. A started event
 * runs in the player, which needs its own ticks to get to the end, and while it runs nothing else
 * is started. Entry 0 of the event table is the retry of failed loads, and the playlist's events
 * follow from 1 in name order.
 */
#include <gtest/gtest.h>

#include "tests/setup/schedule/scheduling_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace workspace;
using namespace schedule;
using schedule_test::SchedulingTest;

// This date is a Monday, which the expected texts show as "Mo", and it is the same date that
// once_at writes into its events.
QDateTime monday(int h, int mi, int s = 0) { return QDateTime(QDate(2024, 5, 6), QTime(h, mi, s)); }

// Starts come every 15 minutes counted from 08:00:00. At 10:07:03 the next one is therefore
// 10:15:00, and after that has started, 10:30:00.
QStringList loop15() {
  return {"enabled = 1", "from_enabled = 1", "from_time = 08:00:00", "till_mode = 1", "gaps = 15"};
}
// Without a date the event comes back daily, and it may still start a few seconds late.
QStringList once_a_day(const char* time) {
  return {"enabled = 1", "from_enabled = 1", QStringLiteral("from_time = %1").arg(time)};
}
// The fixed date leaves a single start. Once that moment has passed, the event has no next start,
// and it is due only within its own second.
QStringList once_at(const char* time) {
  return {"enabled = 1", "from_enabled = 1", "from_date_enabled = 1", "from_date = 2024-05-06",
          QStringLiteral("from_time = %1").arg(time)};
}

class ScheduleEvaluatorTest : public SchedulingTest {
 protected:
  // The base class has to be set up first, as the calls below build on it. Overlay A belongs to M1
  // alone and B to M2 alone, so a load recorded as "B>M2" tells which overlay was sent.
  void SetUp() override {
    SchedulingTest::SetUp();
    machines({"M1", "M2"});
    overlayFolder("A", {"M1"});
    overlayFolder("B", {"M2"});
    host.tree = {"A", "B"};
  }
  // Scheduled execution switched on at `on` for a playlist of these events.
  void schedule_on(const std::vector<std::pair<QString, QStringList>>& eventFiles, const QDateTime& on) {
    playlist("Promo", eventFiles);
    playlist_panel().list_playlists("Promo");
    // The clock is set before the tick because switching on records the current time as the start
    // of scheduling.
    now = on;
    playlist_panel().tick_scheduling(true);
    ASSERT_TRUE(owner().state().startup.SchedulingEnabled);
  }
  // Sets the shared clock along with the argument, so that code reading either one sees the same
  // moment. It evaluates at once, without the four timer ticks.
  void evaluate_at(const QDateTime& at) {
    now = at;
    panel->evaluator().evaluate(at);
  }
  // Plan ticks one second apart until the run ends.
  void run_through(int ticks = 20) {
    // The limit keeps a run that never ends from hanging the test; a run held for longer needs a
    // higher count. The clock moves before each tick, so the third tick of a run begun at 10:00:00
    // falls on 10:00:03.
    for (int i = 0; i < ticks && player().running(); ++i) {
      now = now.addSecs(1);
      player().Timer_PARALLEL_PLAN_Timer();
    }
  }
  // An empty result means that the box is hidden, which differs from a visible box saying that
  // nothing is planned.
  QString next() { return model().txtNEXT_EV.visible ? model().txtNEXT_EV.text : QString(); }
  schedule::ScheduleEvaluator& evaluator() { return panel->evaluator(); }
};

TEST_F(ScheduleEvaluatorTest, TheLedBlinksAndEveryFourthTickEvaluates) {
  schedule_on({{"Show", event_lines({"A"}, loop15())}}, monday(6, 0));
  now = monday(10, 7, 3);
  std::vector<schedule::Led> leds;
  for (int i = 0; i < 8; ++i) {
    evaluator().timerSCHEDULE_Timer();
    leds.push_back(model().led);
    // After three ticks nothing has been evaluated yet, so no start may be shown.
    if (i == 2) {
      EXPECT_EQ(next(), "");
    }
  }
  using schedule::Led;
  // The led is yellow until the first evaluation and green once that has found a next start, with
  // gray on each fourth tick.
  EXPECT_EQ(leds, (std::vector<Led>{Led::kYellow, Led::kYellow, Led::kYellow, Led::kGray, Led::kGreen, Led::kGreen,
                                    Led::kGreen, Led::kGray}));
  EXPECT_EQ(next(), MSG(workspace::msg::kPlanned) + " Mo 2024-05-06 10:15:00\r\nShow");
  EXPECT_TRUE(evaluator().next_start_found());
}

TEST_F(ScheduleEvaluatorTest, TheDueEventStartsOnce) {
  schedule_on({{"Other", event_lines({"B"}, once_at("18:00:00"))}, {"Show", event_lines({"A"}, loop15())}},
              monday(6, 0));
  // Three seconds after 10:15:00 the event is still due. It is entry 2, since "Other" sorts before
  // "Show".
  evaluate_at(monday(10, 15, 3));
  EXPECT_EQ(log_texts(), QStringList{"Auto: Show"});
  EXPECT_EQ(schedule_state().CurrentEvent, 2);
  EXPECT_EQ(model().lstEVENTS.selected_line(), "Show");
  EXPECT_EQ(chain.queued, (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_EQ(table()[2].LastStart, monday(10, 15, 3));
  EXPECT_EQ(next(), "");
  EXPECT_TRUE(player().running());
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kBusyScheduling);

  evaluator().timerSCHEDULE_Timer();  // nothing is evaluated while it runs
  EXPECT_EQ(next(), "");
  run_through();
  // Five seconds after its start "Show" is passed over altogether, so the box names "Other" at
  // 18:00:00. At 10:15:40 the guard is over and "Show" is back with 10:30:00.
  evaluate_at(monday(10, 15, 8));  // within the guard after its start
  EXPECT_EQ(log_texts(), (QStringList{"Auto: Show", "done, no errors"}));
  EXPECT_EQ(next(), MSG(workspace::msg::kPlanned) + " Mo 2024-05-06 18:00:00\r\nOther");
  evaluate_at(monday(10, 15, 40));
  EXPECT_EQ(next(), MSG(workspace::msg::kPlanned) + " Mo 2024-05-06 10:30:00\r\nShow");
}

// A due event starts from its own line of the list, never from the line of
// another event of the same name (two file names that trim alike). While
// its line does not show it, it does not start and is no next start; it
// starts at the next evaluation that finds its line while it is still due.
TEST_F(ScheduleEvaluatorTest, ADueEventStartsFromItsOwnLineOrWaitsForIt) {
  // "Show .KXeve" is listed before "Show.KXeve".
  schedule_on({{"Show ", event_lines({"B"}, once_at("18:00:00"))}, {"Show", event_lines({"A"}, loop15())}},
              monday(6, 0));
  ASSERT_EQ(model().lstEVENTS.lines, (QStringList{"Show", "Show"}));
  // Makes sure that entry 2 is the event with overlay A, as both lines read "Show" and the checks
  // below tell them apart by position only.
  ASSERT_EQ(table()[2].Overlays[1].Name, "A");
  evaluate_at(monday(10, 15, 1));
  EXPECT_EQ(schedule_state().CurrentEvent, 2);
  EXPECT_EQ(model().lstEVENTS.selected, 1);
  EXPECT_EQ(chain.queued, (std::vector<std::pair<int, int>>{{2, 1}}));
  run_through();

  model().lstEVENTS.lines[1] = "Renamed";  // the list no longer shows it
  evaluate_at(monday(10, 30, 1));
  EXPECT_EQ(chain.queued.size(), 1u);
  // The time gives away which "Show" is meant: 18:00:00 belongs to the first event, so the one
  // without its line is not offered.
  EXPECT_EQ(next(), MSG(workspace::msg::kPlanned) + " Mo 2024-05-06 18:00:00\r\nShow");
  model().lstEVENTS.lines[1] = "Show";
  // Three seconds after 10:30:00 the event is still due, and with its line back it starts although
  // the evaluation two seconds earlier had skipped it.
  evaluate_at(monday(10, 30, 3));
  EXPECT_EQ(chain.queued, (std::vector<std::pair<int, int>>{{2, 1}, {2, 1}}));
}

TEST_F(ScheduleEvaluatorTest, NothingPlanned) {
  schedule_on({{"Show", event_lines({"A"}, once_at("09:00:00"))}}, monday(6, 0));
  // The only start was at 09:00:00 on this date, so an hour later there is none left to find.
  evaluate_at(monday(10, 0));
  EXPECT_EQ(next(), MSG(workspace::msg::kNothingPlannedNext));
  EXPECT_FALSE(evaluator().next_start_found());
}

TEST_F(ScheduleEvaluatorTest, TheRetryLoadsOnlyWhatFailedAndIsStillFailing) {
  schedule_on({{"Show", event_lines({"A", "B"}, once_at("10:00:00"))}}, monday(6, 0));
  chain.failing = {{"B", "M2"}};
  evaluate_at(monday(10, 0, 0));
  run_through();
  ASSERT_EQ(log_texts(), (QStringList{"Auto: Show", "done, errors: 1"}));
  // Only the failed overlay goes into the retry; A was loaded and is not sent again.
  ASSERT_EQ(table()[0].Overlays.count(), 1);
  EXPECT_EQ(table()[0].Overlays[1].Name, "B");
  // The retry is set two minutes after the failure, not after the start of the event: 10:00:03
  // becomes 10:02:03.
  EXPECT_EQ(table()[0].NextStart, monday(10, 2, 3));  // failed at the third step

  evaluate_at(monday(10, 1, 0));
  EXPECT_EQ(next(), MSG(workspace::msg::kPlanned) + " Mo 2024-05-06 10:02:03\r\nRetry");
  // The failure is lifted and the record of loads emptied, so that what is loaded from here on
  // comes from the retry alone.
  chain.failing.clear();
  chain.loaded.clear();
  evaluate_at(monday(10, 2, 4));
  EXPECT_EQ(log_texts().last(), "Retry");
  EXPECT_EQ(schedule_state().CurrentEvent, 0);
  run_through();
  EXPECT_EQ(chain.loaded, QStringList{"B>M2"});
  EXPECT_EQ(log_texts().last(), "done, no errors");
  // A retry that succeeds switches entry 0 off and empties it, so it cannot start again.
  EXPECT_EQ(table()[0].Enabled, 0);
  EXPECT_TRUE(table()[0].Overlays.is_empty());
}

TEST_F(ScheduleEvaluatorTest, ARetryEvaluatedTooLateIsDroppedAndLogged) {
  schedule_on({{"Show", event_lines({"A"}, once_at("09:00:00"))}}, monday(6, 0));
  // Plants a failure at 10:00:00 without a run, which makes the retry due at 10:02:00. Evaluated
  // six seconds late with no run to excuse the delay, it is dropped.
  record_failure("A", 1, monday(10, 0));
  evaluate_at(monday(10, 2, 6));
  EXPECT_EQ(table()[0].Enabled, 0);
  EXPECT_EQ(log_texts(), QStringList{"Retry 2024-05-06 10:02:00: missed (not started in time)"});
  EXPECT_TRUE(chain.queued.empty());
}

// A failed load of an event fired by hand arms the retry. The retry runs
// only while scheduled execution is on, as every start of the schedule
// does: with it off, the retry is dropped once it falls due, and the log
// says that it was missed and why.
TEST_F(ScheduleEvaluatorTest, TheRetryOfAnEventFiredByHandIsLoggedAsMissedWhileScheduledExecutionIsOff) {
  // The playlist is set up by hand because schedule_on would switch scheduled execution on, and
  // this test needs it off.
  playlist("Promo", {{"Show", event_lines({"A", "B"}, once_at("18:00:00"))}});
  playlist_panel().list_playlists("Promo");
  ASSERT_FALSE(owner().state().startup.SchedulingEnabled);
  chain.failing = {{"B", "M2"}};
  now = monday(10, 0, 0);
  player().cmdEVENT_PLAY_Click();
  run_through();
  ASSERT_EQ(log_texts(), (QStringList{"Manual: Show", "done, errors: 1"}));
  ASSERT_NE(table()[0].Enabled, 0);
  const QDateTime due = table()[0].NextStart;
  ASSERT_EQ(due, monday(10, 2, 3));
  // The failed run has already queued its loads, so the check at the end compares with this count
  // and not with zero.
  const size_t queued = chain.queued.size();
  const auto tick_at = [&](const QDateTime& at) {
    now = at;
    evaluator().timerSCHEDULE_Timer();
  };

  tick_at(due.addSecs(-1));
  EXPECT_EQ(log_texts().size(), 2);
  EXPECT_NE(table()[0].Enabled, 0);
  // The retry is given up in the very second it falls due, and this is only the second tick of the
  // schedule timer in this test.
  tick_at(due);
  EXPECT_EQ(log_texts().last(), "Retry 2024-05-06 10:02:03: missed (scheduling off)");
  EXPECT_EQ(table()[0].Enabled, 0);
  tick_at(due.addSecs(1));
  EXPECT_EQ(log_texts().size(), 3);  // said once
  EXPECT_EQ(chain.queued.size(), queued);
  EXPECT_FALSE(player().running());
}

// The box names the start that comes first, the retry's too; the retry
// waits in its place through every reading of the events.
TEST_F(ScheduleEvaluatorTest, ARetryAheadOfTheNextEventIsTheNextStartAndOutlivesReadingTheEvents) {
  playlist("Other", {{"Else", event_lines({"B"}, once_a_day("12:00:00"))}});
  // The playlist made here is "Promo", which sorts after "Other", so the lines picked below are 0
  // for "Other" and 1 for "Promo".
  schedule_on({{"Later", event_lines({"A"}, once_a_day("11:00:00"))}}, monday(6, 0));
  record_failure("A", 1, monday(10, 0));
  evaluate_at(monday(10, 1, 0));
  EXPECT_EQ(next(), MSG(workspace::msg::kPlanned) + " Mo 2024-05-06 10:02:00\r\nRetry");

  // The list is locked while scheduled execution is on, so it has to be switched off before
  // another playlist is picked.
  playlist_panel().tick_scheduling(false);
  playlist_panel().pick_playlist(0);  // Other
  ASSERT_EQ(model().lstPLAYLISTS.selected_line(), "Other");
  playlist_panel().pick_playlist(1);
  panel->mode_shown();
  // The time is still ahead of 10:02:00, so the retry has not fallen due while scheduled execution
  // was off and must keep its start.
  now = monday(10, 1, 10);
  playlist_panel().tick_scheduling(true);
  ASSERT_NE(table()[0].Enabled, 0);
  EXPECT_EQ(table()[0].NextStart, monday(10, 2, 0));
  evaluate_at(monday(10, 2, 1));
  EXPECT_EQ(log_texts().last(), "Retry");
  run_through();
  EXPECT_EQ(chain.loaded, QStringList{"A>M1"});
}

TEST_F(ScheduleEvaluatorTest, EventsDueDuringARunStartAfterItOrAreLoggedAsMissed) {
  // "Early" and "Same" are due in the same second. The first in name order starts, and the other
  // is lost because the run outlasts its second.
  schedule_on({{"Early", event_lines({"A"}, once_at("10:00:00"))},
               {"Missed", event_lines({"B"}, once_at("10:00:30"))},
               {"Same", event_lines({"B"}, once_at("10:00:00"))},
               {"Soon", event_lines({"B"}, once_a_day("10:01:38"))},
               {"Late", event_lines({"B"}, once_at("10:01:38"))}},
              monday(6, 0));
  // The run lasts 100 ticks of one second, from 10:00:00 to 10:01:40, which covers the start times
  // of all the other events.
  chain.holdUntil = 100;
  evaluate_at(monday(10, 0, 0));
  ASSERT_EQ(log_texts(), QStringList{"Auto: Early"});
  for (int i = 0; i < 100; ++i) {
    now = now.addSecs(1);
    player().Timer_PARALLEL_PLAN_Timer();
    evaluator().timerSCHEDULE_Timer();
  }
  ASSERT_FALSE(player().running());  // ended at 10:01:40
  evaluate_at(monday(10, 1, 41));
  // Once a day is still due 3 s late; once at a moment only in its own second.
  const QString missed = ": missed (not started in time)";
  // The missed starts are logged in name order, not in order of time, and ahead of "Soon", the one
  // event still due.
  EXPECT_EQ(log_texts(), (QStringList{"Auto: Early", "done, no errors", "Auto: Late 2024-05-06 10:01:38" + missed,
                                      "Auto: Missed 2024-05-06 10:00:30" + missed,
                                      "Auto: Same 2024-05-06 10:00:00" + missed, "Auto: Soon"}));
}

TEST_F(ScheduleEvaluatorTest, ARetryThatFellDueDuringARunStartsWhenItEnds) {
  schedule_on({{"Show", event_lines({"A", "B"}, once_at("10:00:00"))}}, monday(6, 0));
  chain.failing = {{"B", "M2"}};
  // The run is held until 10:03:20, well past the start of the retry. B still fails at the third
  // step, so the retry is due at 10:02:03.
  chain.holdUntil = 200;
  evaluate_at(monday(10, 0, 0));
  run_through(200);
  ASSERT_EQ(now, monday(10, 3, 20));
  ASSERT_EQ(table()[0].NextStart, monday(10, 2, 3));
  // This is 78 seconds after the retry fell due, yet it starts: a delay caused by a run does not
  // count as late, unlike the six seconds without one that drop a retry.
  evaluate_at(monday(10, 3, 21));
  EXPECT_EQ(log_texts().last(), "Retry");
  EXPECT_TRUE(player().running());
}

TEST_F(ScheduleEvaluatorTest, UnattendedStartRunsThePlaylistWithoutQuestions) {
  owner().change(Aspect::kOptions, [&](Workspace& w) { w.options.Unattended = UnattendedCode::kAutomatic; });
  playlist("Promo", {{"Show", event_lines({"A"}, once_at("10:00:00"))}});
  // No playlist is selected by hand here; the unattended start has to find it through
  // LastPlaylist.
  owner().change(Aspect::kStartup, [&](Workspace& w) { w.startup.LastPlaylist = "Promo"; });
  now = monday(9, 59, 58);
  panel->start_unattended();
  EXPECT_TRUE(boxes.isEmpty());
  EXPECT_TRUE(model().chkGLOBAL_SCHEDULE_PL.checked);
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kBusyScheduling);
  // Sixteen ticks of 250 ms cover the four seconds from 09:59:58 to 10:00:02. Every fourth tick
  // evaluates, so there is one evaluation a second, and the one at 10:00:00 meets the single
  // second in which the event is due.
  for (int i = 0; i < 16; ++i) {
    now = now.addMSecs(250);
    evaluator().timerSCHEDULE_Timer();
  }
  EXPECT_EQ(log_texts(), QStringList{"Auto: Show"});
  run_through();
  EXPECT_EQ(chain.loaded, QStringList{"A>M1"});
  // The end of the run does not end scheduling: the state stays busy until scheduled execution is
  // switched off.
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kBusyScheduling);
}

}  // namespace
