/*
 * Runs events through the panel against a fake job chain. A click on the play button opens and
 * saves the event's overlays, queues their jobs and logs the start; the plan timer then advances
 * the chain until the run ends, which logs the result and gives the controls back. Tests either
 * call Timer_PARALLEL_PLAN_Timer for a single step or run_to_end for the rest. The log list, the
 * state box and the log file are checked against the run's tally, whose arithmetic has a test of
 * its own at the end.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTimer>

#include "common/strings.h"
#include "setup/schedule/event_log.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/owner.h"
#include "tests/setup/schedule/scheduling_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

using namespace workspace;
using namespace schedule;
using schedule_test::SchedulingTest;

class EventPlayerTest : public SchedulingTest {
 protected:
  void SetUp() override {
    SchedulingTest::SetUp();
    machines({"M1", "M2"});
    overlayFolder("A", {"M1"});
    overlayFolder("B", {"M2"});
    // The run needs its overlays in the tree as well as on disk. A and B use different machines,
    // so both can be loaded without a conflict.
    host.tree = {"A", "B"};
    playlist("Promo", {{"Show", event_lines({"A", "B"})}});
    playlist_panel().list_playlists("Promo");
  }
};

TEST_F(EventPlayerTest, TheMainWindowsTimersTakeOverFromTheOwnOnes) {
  QTimer schedule;
  QTimer plan;
  QTimer& own = panel->plan_timer();
  // After the switch the panel's own plan timer must stay idle; if it ran too, each step of a run
  // would be driven from two sides.
  panel->use_timers(schedule, plan);
  EXPECT_FALSE(own.isActive());
  EXPECT_EQ(&panel->schedule_timer(), &schedule);
  player().cmdEVENT_PLAY_Click();
  EXPECT_TRUE(plan.isActive());
  EXPECT_FALSE(own.isActive());
  run_to_end();
  EXPECT_FALSE(plan.isActive());
}

TEST_F(EventPlayerTest, AManualRunLogsItsStartAndItsEnd) {
  player().cmdEVENT_PLAY_Click();
  EXPECT_EQ(model().cmdEVENT_PLAY.text, MSG(workspace::msg::kStopFiringEvent));
  EXPECT_EQ(log_texts(), QStringList{"Manual: Show"});
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kBusyRenderLoad);
  EXPECT_TRUE(owner().state().EventRunning);
  EXPECT_FALSE(host.mainControls.back());
  const std::vector<schedule::ControlState*> editing = schedule::playlist_editing_controls(model());
  for (size_t i = 0; i < editing.size(); ++i) EXPECT_FALSE(editing[i]->enabled) << "editing control " << i;
  // The play button is the exception among the locked controls, because during a run the same
  // button stops it.
  EXPECT_TRUE(model().cmdEVENT_PLAY.enabled);
  EXPECT_EQ(chain.queued, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}));
  EXPECT_EQ(host.saved, (QStringList{"A", "B"}));
  EXPECT_TRUE(player().running());
  EXPECT_TRUE(model().labPROG2.visible);

  run_to_end();
  // The fake chain needs three planning steps for this run, one for each stage: render, prepare
  // and load.
  EXPECT_EQ(chain.plans, 3);
  EXPECT_EQ(log_texts(), (QStringList{"Manual: Show", "done, no errors"}));
  EXPECT_EQ(model().txtSTATE_EV.text, "Rendered 2, errors 0\r\nPrepared 2, errors 0\r\nLoaded 2, errors 0");
  EXPECT_EQ(model().cmdEVENT_PLAY.text, "Fire this event");
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kReady);
  EXPECT_FALSE(owner().state().EventRunning);
  EXPECT_TRUE(host.mainControls.back());
  EXPECT_FALSE(host.eventRunningAtEnable.back());  // else the window stays locked
  EXPECT_TRUE(model().lstEVENTS.enabled);
  EXPECT_FALSE(model().labPROG2.visible);
  EXPECT_EQ(model().led, schedule::Led::kGray);
  EXPECT_TRUE(model().cmdINFO_EVENT.enabled);

  player().cmdINFO_EVENT_Click();
  EXPECT_EQ(host.infos.last(),
            MSG(workspace::msg::kSelectedEventResults) +
                "|Rendering stage:\r\nRender OK, overlay: A\r\nRender OK, overlay: B\r\n\r\n\r\n"
                "Preparing stage:\r\nPrepare OK, overlay: A\r\nPrepare OK, overlay: B\r\n\r\n\r\n"
                "Loading stage:\r\nLoading OK, device: M1, overlay: A\r\nLoading OK, device: M2, overlay: B\r\n\r\n\r\n"
                "|50");
}

// Opening an overlay lets the message loop run (its template is analysed
// meanwhile): a controller's command that arrives then must find the
// program busy, or it would open, render or load another overlay in the
// middle of the run.
TEST_F(EventPlayerTest, ControllersFindTheProgramBusyWhileTheRunOpensItsOverlays) {
  player().cmdEVENT_PLAY_Click();
  // One entry is recorded for each overlay opened, so the busy state has to be set before the
  // first opening, not just before the jobs are queued.
  EXPECT_EQ(host.appStateAtOpen, (QList<AppStateCode>{AppStateCode::kBusyRenderLoad, AppStateCode::kBusyRenderLoad}));
  run_to_end();
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kReady);
}

// After the schedule ran the retry event, the current event is entry 0:
// the button fires the event the list shows, never the retry; with no
// event in the list it fires nothing.
TEST_F(EventPlayerTest, ThePlayButtonFiresTheListedEventNeverTheRetry) {
  // The failed load fills the retry event, and CurrentEvent 0 then imitates the moment after the
  // schedule has run it.
  record_failure("B", 2, now);
  edit_schedule([](schedule::ScheduleState& s) { s.CurrentEvent = 0; });
  ASSERT_EQ(model().lstEVENTS.selected_line(), "Show");
  player().cmdEVENT_PLAY_Click();
  EXPECT_EQ(log_texts(), QStringList{"Manual: Show"});
  EXPECT_EQ(chain.queued, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}));
  run_to_end();

  playlist("Empty");
  playlist_panel().list_playlists("Empty");
  ASSERT_EQ(model().lstEVENTS.count(), 0);
  player().cmdEVENT_PLAY_Click();
  EXPECT_FALSE(player().running());
  // The two pairs are those of the first run; the click on the empty list added none.
  EXPECT_EQ(chain.queued.size(), 2u);
}

TEST_F(EventPlayerTest, OverlaysWithoutMachinesTreeNodeOrTemplateAreNotRun) {
  // Each overlay fails for one reason: C has no machine, D is not in the tree, E has no template
  // and Gone has no folder. Only D and E get as far as an attempt to open them, which is why
  // opened lists just these two.
  overlayFolder("C", {});
  overlayFolder("D", {"M1"});
  overlayFolder("E", {"M2"});
  host.tree = {"C", "E"};
  host.withoutTemplate = {"E"};
  write(event_path("Promo", "Show"), workspace_test::crlf(event_lines({"C", "D", "E", "Gone"})));
  playlist_panel().list_playlists("Promo");
  player().cmdEVENT_PLAY_Click();
  EXPECT_TRUE(chain.queued.empty());
  EXPECT_EQ(host.opened, (QStringList{"D", "E"}));
  // With nothing queued the run still counts as started, and it is the first planning step that
  // ends it with "nothing to do".
  player().Timer_PARALLEL_PLAN_Timer();
  EXPECT_FALSE(player().running());
  EXPECT_EQ(log_texts(), (QStringList{"Manual: Show", "nothing to do"}));
}

// An overlay whose settings cannot be written is not rendered from them:
// it counts as a failed render of the run, and the others run as usual.
TEST_F(EventPlayerTest, AnOverlayWhoseSettingsCannotBeSavedIsAFailedRender) {
  host.unsavable = QStringList{"A"};
  player().cmdEVENT_PLAY_Click();
  // The attempt to save A is recorded although it fails, so both names appear here while only B's
  // job is queued.
  EXPECT_EQ(host.saved, (QStringList{"A", "B"}));
  EXPECT_EQ(chain.queued, (std::vector<std::pair<int, int>>{{1, 2}}));
  run_to_end();
  EXPECT_EQ(log_texts(), (QStringList{"Manual: Show", "done, errors: 1"}));
  // A counts once, as a render error. It never enters the later stages, so they show one overlay
  // each and no errors.
  EXPECT_EQ(model().txtSTATE_EV.text, "Rendered 1, errors 1\r\nPrepared 1, errors 0\r\nLoaded 1, errors 0");
  player().cmdINFO_EVENT_Click();
  EXPECT_TRUE(
      host.infos.last().contains("Render error (" + MSG(workspace::msg::kDiskFileReadWrite) + "), overlay: A\r\n"))
      << host.infos.last().toStdString();
}

TEST_F(EventPlayerTest, StoppingCountsTheCancelledLoadsAsErrors) {
  player().cmdEVENT_PLAY_Click();
  // A single step completes the renders only, so the stop below arrives with both overlays still
  // waiting to be prepared.
  player().Timer_PARALLEL_PLAN_Timer();
  EXPECT_EQ(model().txtSTATE_EV.text, "To render 2, done 2\r\nTo prepare 2, done 0\r\nTo load 0, done 0");
  player().cmdEVENT_PLAY_Click();
  EXPECT_TRUE(chain.cancelled);
  // Stopping cancels the chain but does not end the run at once; the end is noticed by a later
  // timer step, which also writes the log lines.
  EXPECT_TRUE(player().running());
  run_to_end();
  EXPECT_EQ(log_texts(), (QStringList{"Manual: Show", "done, errors: 2", "Event stopped deliberately"}));
  EXPECT_EQ(model().cmdEVENT_PLAY.text, "Fire this event");
  // What the operator stopped is not loaded again by the retry.
  EXPECT_EQ(table()[0].Enabled, 0);
  EXPECT_EQ(table()[0].Overlays.count(), 0);
  // The stop line keeps the run's results: no load went through.
  EXPECT_EQ(model().txtSTATE_EV.text, "Rendered 2, errors 0\r\nPrepared 2, errors 0\r\nLoaded 0, errors 2");
}

// An unattended run leaves its record: each log line with its time, the end
// line with the results of every task; a full file makes room for the next.
TEST_F(EventPlayerTest, TheLogLinesAndResultsAreKeptInTheEventsLogFile) {
  chain.failing.insert({"B", "M2"});
  player().cmdEVENT_PLAY_Click();
  run_to_end();
  const QString file = owner().state().settings.RootFolder + "KX-Labels_events.log";
  const QString stamp = common::TimeStamp(now) + " ";
  // Times are equal because the test's clock stands still. In the file the results are indented
  // and lose their blank lines, and within the loading stage the error comes before the success.
  EXPECT_EQ(QString::fromLatin1(read(file)),
            stamp + "Manual: Show\r\n" + stamp +
                "done, errors: 1\r\n"
                "    Rendering stage:\r\n    Render OK, overlay: A\r\n    Render OK, overlay: B\r\n"
                "    Preparing stage:\r\n    Prepare OK, overlay: A\r\n    Prepare OK, overlay: B\r\n"
                "    Loading stage:\r\n    Loading error, device: M2, overlay: B\r\n"
                "    Loading OK, device: M1, overlay: A\r\n");

  // One byte above the limit is enough: the next line moves the full file to the .old.log name and
  // starts a fresh file that holds that line alone.
  ASSERT_TRUE(write(file, QByteArray(static_cast<int>(workspace::kEventsLogBytes) + 1, 'x')));
  player().log_event_line("next");
  EXPECT_EQ(QString::fromLatin1(read(file)), stamp + "next\r\n");
  EXPECT_EQ(QFileInfo(owner().state().settings.RootFolder + "KX-Labels_events.old.log").size(),
            workspace::kEventsLogBytes + 1);
}

TEST_F(EventPlayerTest, AManualRunDuringScheduledExecutionLeavesItOn) {
  // Scheduling is on before the run, so the end has to return to kBusyScheduling. Going to kReady
  // would unlock the playlist controls while the schedule is still active.
  playlist_panel().tick_scheduling(true);
  ASSERT_EQ(owner().state().control.AppState, AppStateCode::kBusyScheduling);
  player().cmdEVENT_PLAY_Click();
  run_to_end();
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kBusyScheduling);
  EXPECT_FALSE(model().lstPLAYLISTS.enabled);
  EXPECT_FALSE(model().cmdADD_PL.visible);
  EXPECT_FALSE(host.mainControls.back());
}

TEST_F(EventPlayerTest, TheLogKeepsTwoHundredLinesAndTheirResults) {
  player().cmdEVENT_PLAY_Click();
  run_to_end();
  // The run wrote two lines and the loop adds 199, one more than the list holds. The oldest,
  // "Manual: Show", falls out, so the end line is now first; mid(20) skips its time stamp.
  for (int i = 0; i < 199; ++i) player().log_event_line(QStringLiteral("line %1").arg(i));
  schedule::ListState& log = model().lstEVENT_LOG;
  ASSERT_EQ(log.count(), 200);
  EXPECT_EQ(log.lines.first().mid(20), "done, no errors");
  // Each line's data is the slot of its stored results. Slots are reused in a circle, so a line's
  // position and its slot differ once the list has been full.
  EXPECT_EQ(log.data.last(), 1);  // the 201st line took slot 1 again
  EXPECT_EQ(log.selected, 199);

  // An older line shows what it stored and offers its details, even while
  // an event runs.
  player().cmdEVENT_PLAY_Click();
  player().lstEVENT_LOG_Click(0);
  EXPECT_EQ(model().txtSTATE_EV.text, "Rendered 2, errors 0\r\nPrepared 2, errors 0\r\nLoaded 2, errors 0");
  EXPECT_TRUE(model().cmdINFO_EVENT.enabled);
  EXPECT_TRUE(model().stateBoxOld);
  // The last line belongs to the run in progress, so the box counts as current again and offers no
  // details yet.
  player().lstEVENT_LOG_Click(log.count() - 1);
  EXPECT_FALSE(model().cmdINFO_EVENT.enabled);
  EXPECT_FALSE(model().stateBoxOld);

  // The first answer cancels and leaves the 200 lines; the second confirms and empties the list.
  replies = {Answer::kCancel, Answer::kOk};
  player().cmdCLEAR_EVENT_LOG_Click();
  EXPECT_EQ(log.count(), 200);
  player().cmdCLEAR_EVENT_LOG_Click();
  EXPECT_EQ(boxes.last(), MSG(workspace::msg::kClearingEventLog) + "|" + MSG(workspace::msg::kClearEventLog));
  EXPECT_EQ(log.count(), 0);
  EXPECT_EQ(model().txtSTATE_EV.text, MSG(workspace::msg::kEventLogCleared));
  EXPECT_FALSE(model().cmdINFO_EVENT.enabled);
}

TEST(EventTally, ProgressAndSummaries) {
  testsupport::FakeServices services;
  // The owner has to exist before the default messages are loaded, because workspace::owner()
  // refers to it and the summaries take their texts from its messages.
  const testsupport::CurrentStateOwner owner(workspace::Environment{}, services);
  workspace::load_default_MSG(workspace::owner());
  JobChainTally t;
  t.RendersQueued = 3, t.RastersQueued = 3, t.LoadsQueued = 3;
  t.RendersFinished = 3, t.RastersFinished = 3, t.LoadsFinished = 1;
  // Seven of nine jobs are finished, 77.8 percent, which is rounded to 78. A tally with nothing
  // queued gives 0 rather than a division by zero.
  EXPECT_EQ(schedule::tally_percent(t), 78);
  EXPECT_EQ(schedule::tally_percent(JobChainTally()), 0);
  t.LoadsFinished = 3;
  t.LoadErrors = 1;
  t.LoadErrorLines = "Loading error (communication error), device: M1, overlay: A\r\n";
  // Two machines loaded, one failed: "Loaded 2", never the three tried.
  EXPECT_EQ(schedule::tally_summary(owner.state().messages, t),
            "Rendered 3, errors 0\r\nPrepared 3, errors 0\r\nLoaded 2, errors 1");
  // Finished jobs include the failed ones, so successes are the difference: 3 - 1 = 2 renders and
  // 3 - 2 = 1 prepared.
  t.RenderErrors = 1, t.RasterErrors = 2;
  EXPECT_EQ(schedule::tally_summary(owner.state().messages, t),
            "Rendered 2, errors 1\r\nPrepared 1, errors 2\r\nLoaded 2, errors 1");
  // The details come from the stored lines, not the counters: the first two stages have errors
  // counted but no lines, so they say "(none)".
  EXPECT_EQ(schedule::tally_details(owner.state().messages, t),
            "Rendering stage: (none)\r\n\r\nPreparing stage: (none)\r\n\r\nLoading stage:\r\n"
            "Loading error (communication error), device: M1, overlay: A\r\n\r\n\r\n");
}

}  // namespace
