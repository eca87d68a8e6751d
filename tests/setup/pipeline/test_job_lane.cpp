// The job lanes tick by tick: a recording starter stands for the batch
// runner and the tests write the children's state files between ticks.

#include <QDir>
#include <QFile>

#include <memory>

#include "setup/pipeline/job_lane.h"
#include "setup/pipeline/state_wait.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/test_support.h"

namespace {

using pipeline::JobLaneRunner;
using pipeline::LaneTask;

class JobLaneTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    base = folder + "lanes/";
    lane1 = std::make_unique<JobLaneRunner>(pipelineState, 1);
    lane3 = std::make_unique<JobLaneRunner>(pipelineState, 3);
    for (JobLaneRunner* l : {lane1.get(), lane3.get()}) {
      l->set_starter([this](const QString& f, const QString& b) {
        started << QDir(f).dirName() + "/" + b;
        return pipeline::LaneStart{startOk, 0};
      });
      l->set_slot_count(2);
      l->set_task_budget(1000);
      l->lane_init();
    }
  }
  // A task in its own folder "lanes/<name>/".
  void add(JobLaneRunner& lane, const QString& name, const QString& key = QString()) {
    QDir().mkpath(base + name);
    lane.lane_add_task(base + name, "job.cmd", "pellamcam", key, name);
  }
  void stage(const QString& name, const QString& stage, const QByteArray& text = "2026-01-01 10:00:00 x\r\n") {
    for (const QString& f : QDir(base + name).entryList({"pellamcam.*.state"}, QDir::Files))
      QFile::remove(base + name + "/" + f);
    ASSERT_TRUE(write(base + name + "/pellamcam." + stage + ".state", text));
  }
  const LaneTask& task(const JobLaneRunner& lane, int n) { return lane.state().TaskQueue[n]; }

  std::unique_ptr<JobLaneRunner> lane1;
  std::unique_ptr<JobLaneRunner> lane3;
  QString base;
  QStringList started;
  bool startOk = true;
  bool planning = false;  // a lane's hold (the planning steps of an event run)
};

TEST_F(JobLaneTest, SlotsKeysAndSlotReuseInOneTick) {
  add(*lane3, "a", "10.0.0.1");
  add(*lane3, "b", "10.0.0.1");
  add(*lane3, "c", "10.0.0.2");
  add(*lane3, "d");
  lane3->lane_start(true);
  lane3->lane_monitor();
  // a starts, b waits for its key, c takes the second slot, d finds none.
  EXPECT_EQ(started, QStringList({"a/job.cmd", "c/job.cmd"}));
  EXPECT_EQ(task(*lane3, 2).Status, pipeline::LaneTaskStatus::kQueued);
  EXPECT_EQ(lane3->state().ActiveTasks, 4);
  stage("a", "end");
  lane3->lane_monitor();
  // a ends; its slot goes to b in the same tick.
  EXPECT_EQ(task(*lane3, 1).Status, pipeline::LaneTaskStatus::kEnded);
  EXPECT_EQ(task(*lane3, 1).Result, (pipeline::LaneResult{pipeline::LaneTaskEnd::kEndState, ""}));
  EXPECT_EQ(started, QStringList({"a/job.cmd", "c/job.cmd", "b/job.cmd"}));
  stage("c", "end", "2026-01-01 10:00:00 ERROR:04 memory\r\n");
  stage("b", "END");
  lane3->lane_monitor();
  EXPECT_EQ(task(*lane3, 3).Result, (pipeline::LaneResult{pipeline::LaneTaskEnd::kEndState, "4"}));
  EXPECT_EQ(started.last(), "d/job.cmd");
  stage("d", "end");
  lane3->lane_monitor();
  EXPECT_EQ(lane3->state().ActiveTasks, 0);
  EXPECT_FALSE(lane3->timer_active());
  EXPECT_EQ(lane3->state().OverallProgress, 75);  // of the last tick with an active task
}

TEST_F(JobLaneTest, BudgetsTimeOutsAndProgress) {
  lane1->set_task_budget(3);
  add(*lane1, "a");
  add(*lane1, "b");
  lane1->lane_start();
  lane1->lane_monitor();  // both start; budget 3
  stage("a", "10");
  lane1->lane_monitor();  // a rises: fresh budget; b: 2 left
  stage("a", "20");
  lane1->lane_monitor();  // b: 1 left
  EXPECT_EQ(task(*lane1, 1).Progress, 20);
  EXPECT_EQ(task(*lane1, 2).Status, pipeline::LaneTaskStatus::kRunning);
  lane1->lane_monitor();  // b: below 1 -> time-out on its third tick without progress
  EXPECT_EQ(task(*lane1, 2).Status, pipeline::LaneTaskStatus::kEnded);
  EXPECT_EQ(task(*lane1, 2).Result.End, pipeline::LaneTaskEnd::kTimedOut);
  EXPECT_EQ(task(*lane1, 1).Status, pipeline::LaneTaskStatus::kRunning);
  // Lane 1 knows no "error" stage: progress 0.
  stage("a", "error");
  lane1->lane_monitor();
  EXPECT_EQ(task(*lane1, 1).Status, pipeline::LaneTaskStatus::kRunning);
  EXPECT_EQ(task(*lane1, 1).Progress, 0);
}

TEST_F(JobLaneTest, OverallProgressRoundsHalvesToEven) {
  for (const auto& c :
       std::vector<std::pair<std::vector<int>, int>>{{{100, 100, 50, 0}, 62}, {{100, 100, 54, 0}, 64}}) {
    lane1->lane_init();
    lane1->set_slot_count(4);
    for (int n = 0; n < 4; ++n) add(*lane1, QString::number(n));
    lane1->lane_start();
    lane1->lane_monitor();  // all four start
    for (int n = 0; n < 4; ++n) stage(QString::number(n), c.first[n] == 100 ? "end" : QString::number(c.first[n]));
    lane1->lane_monitor();
    EXPECT_EQ(lane1->state().OverallProgress, c.second);
  }
}

TEST_F(JobLaneTest, AnEmptyStartedLaneStopsAtItsFirstTick) {
  lane1->lane_start();
  EXPECT_TRUE(lane1->timer_active());
  lane1->lane_monitor();
  EXPECT_FALSE(lane1->timer_active());
  EXPECT_EQ(lane1->state().ActiveTasks, 0);
}

TEST_F(JobLaneTest, CancelEndsQueuedTasksAsCancelledAndAsksRunningLoadsOnce) {
  for (bool abortRequests : {true, false}) {
    lane3->lane_init();
    lane3->set_slot_count(1);
    add(*lane3, "run");
    add(*lane3, "wait");
    lane3->lane_start(abortRequests);
    lane3->lane_monitor();
    stage("run", "30");
    lane3->lane_cancel();
    lane3->lane_monitor();
    EXPECT_EQ(task(*lane3, 2).Status, pipeline::LaneTaskStatus::kEnded);
    EXPECT_EQ(task(*lane3, 2).Result.End, pipeline::LaneTaskEnd::kCancelled);
    const QString request = base + "run/pellamcam.abort.request";
    EXPECT_EQ(read(request), QByteArray(";Abort request\r\n")) << abortRequests;
    QFile::remove(request);
    lane3->lane_monitor();
    EXPECT_FALSE(QFile::exists(request));
    stage("run", "end", "2026-01-01 10:00:00 ERROR:03 cancelled\r\n");
    lane3->lane_monitor();
    EXPECT_EQ(task(*lane3, 1).Result, (pipeline::LaneResult{pipeline::LaneTaskEnd::kEndState, "3"}));
    EXPECT_EQ(lane3->state().ActiveTasks, 0);
  }
  // Lane 1: queued tasks end cancelled, the running one is followed.
  lane1->set_slot_count(1);
  add(*lane1, "x");
  add(*lane1, "y");
  lane1->lane_start();
  lane1->lane_monitor();
  lane1->lane_cancel();
  lane1->lane_monitor();
  EXPECT_EQ(task(*lane1, 2).Result.End, pipeline::LaneTaskEnd::kCancelled);
  EXPECT_EQ(task(*lane1, 1).Status, pipeline::LaneTaskStatus::kRunning);
  EXPECT_FALSE(QFile::exists(base + "x/pellamcam.abort.request"));
}

TEST_F(JobLaneTest, AStartRemovesStaleRequestsAndStatesAndTheErrorStageEndsLoads) {
  add(*lane3, "a");
  ASSERT_TRUE(write(base + "a/PellamCam.abort.request", ";Abort request\r\n"));
  stage("a", "end", "2026-01-01 10:00:00 ERROR:02 old\r\n");
  lane3->lane_start(false);  // the event player's lane
  lane3->lane_monitor();
  EXPECT_FALSE(QFile::exists(base + "a/PellamCam.abort.request"));
  EXPECT_EQ(task(*lane3, 1).Status, pipeline::LaneTaskStatus::kRunning);  // the old end state is gone
  stage("a", "ERROR", "2026-01-01 10:00:00 lost\r\n");
  lane3->lane_monitor();
  EXPECT_EQ(task(*lane3, 1).Status, pipeline::LaneTaskStatus::kEnded);
  EXPECT_TRUE(task(*lane3, 1).Result.failed());
}

// Two state files left behind: were only the first removed, the second
// would end the new task at once with the earlier run's result.
TEST_F(JobLaneTest, AStartRemovesEveryStaleStateFileOfThePrefix) {
  add(*lane1, "a");
  ASSERT_TRUE(write(base + "a/pellamcam.030.state", "2026-01-01 10:00:00 x\r\n"));
  ASSERT_TRUE(write(base + "a/pellamcam.end.state", "2026-01-01 10:00:00 x\r\n"));
  ASSERT_TRUE(write(base + "a/pellamcam1.end.state", "other\r\n"));
  lane1->lane_start();
  lane1->lane_monitor();
  EXPECT_EQ(task(*lane1, 1).Status, pipeline::LaneTaskStatus::kRunning);
  EXPECT_EQ(QDir(base + "a").entryList({"*.state"}, QDir::Files), QStringList{"pellamcam1.end.state"});
}

// The start counts every task of the queue, the ended ones too; the next
// look counts the queued and running ones.
TEST_F(JobLaneTest, AStartCountsTheWholeQueueUntilTheNextLook) {
  add(*lane1, "a");
  add(*lane1, "b");
  lane1->lane_start();
  EXPECT_EQ(lane1->state().ActiveTasks, 2);
  lane1->lane_monitor();
  stage("a", "end");
  lane1->lane_monitor();
  EXPECT_EQ(lane1->state().ActiveTasks, 1);
  add(*lane1, "c");
  lane1->lane_start();
  EXPECT_EQ(lane1->state().ActiveTasks, 3);
  lane1->lane_monitor();
  EXPECT_EQ(lane1->state().ActiveTasks, 2);
}

TEST_F(JobLaneTest, ABatchThatCannotStartEndsAtOnce) {
  startOk = false;
  add(*lane3, "a");
  lane3->lane_start(true);
  lane3->lane_monitor();
  EXPECT_EQ(task(*lane3, 1).Status, pipeline::LaneTaskStatus::kEnded);
  EXPECT_EQ(task(*lane3, 1).Result.End, pipeline::LaneTaskEnd::kNotStarted);
}

TEST_F(JobLaneTest, TheTimerSkipsItsTickWhilePlanning) {
  add(*lane1, "a");
  lane1->set_tick_interval(1);
  planning = true;
  lane1->set_hold([this] { return planning; });
  lane1->lane_start();
  pipeline::pause_with_events(30);
  EXPECT_EQ(lane1->ticks(), 0);
  EXPECT_TRUE(started.isEmpty());
  planning = false;
  pipeline::pause_with_events(30);
  EXPECT_GT(lane1->ticks(), 0);
  EXPECT_EQ(started, QStringList{"a/job.cmd"});
}

// Between ticks the lane starts its first tasks at once and gives a slot
// whose child reached its end state to the next task as soon as the state
// file moves, without a tick and without spending budgets; a folder that
// changes while nothing ends starts nothing new.
TEST_F(JobLaneTest, AnEndedChildsSlotGoesToTheNextTaskBeforeTheNextTick) {
  lane3->set_tick_interval(3600 * 1000);
  lane3->set_task_budget(5);
  for (const char* name : {"a", "b", "c"}) add(*lane3, name);
  lane3->lane_start(true);
  ASSERT_TRUE(testsupport::pump_until([&] { return started.size() == 2; }, 2000));
  EXPECT_EQ(started, QStringList({"a/job.cmd", "b/job.cmd"}));
  stage("a", "40");
  pipeline::pause_with_events(50);
  EXPECT_EQ(started.size(), 2);
  EXPECT_EQ(task(*lane3, 1).Progress, 40);
  stage("b", "end");
  ASSERT_TRUE(testsupport::pump_until([&] { return started.size() == 3; }, 2000));
  EXPECT_EQ(started.last(), "c/job.cmd");
  EXPECT_EQ(task(*lane3, 2).Status, pipeline::LaneTaskStatus::kEnded);
  pipeline::pause_with_events(50);
  EXPECT_EQ(task(*lane3, 3).Budget, 5);  // looks between ticks spend none
  stage("a", "end");
  stage("c", "end");
  ASSERT_TRUE(testsupport::pump_until([&] { return lane3->state().ActiveTasks == 0; }, 2000));
  EXPECT_FALSE(lane3->timer_active());
  EXPECT_EQ(lane3->ticks(), 0);
  EXPECT_GT(lane3->refreshes(), 0);
}

// A process that runs (one that ended but is not reaped yet does not).
bool process_runs(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const int close = line.lastIndexOf(')');
  return close > 0 && line.mid(close + 2, 1) != "Z";
}

TEST_F(JobLaneTest, ATimedOutLoadIsEndedBeforeItsMachineIsLoadedAgain) {
  use_fake_programs({"Pellam"});
  JobLaneRunner lane{pipelineState, 3};  // the batch runner starts the batches
  lane.set_tick_interval(3600 * 1000);   // the test gives the ticks
  lane.set_slot_count(2);
  lane.set_task_budget(2);
  lane.lane_init();
  for (const char* name : {"hung", "next"}) {
    QDir().mkpath(base + name);
    ASSERT_TRUE(write(base + name + "/job.cmd", "\"" + programFolder().toUtf8() + "Pellam\" /m:CAM\r\n"));
    lane.lane_add_task(base + name, "job.cmd", "pellamcam", "CAM", name);
  }
  outcome("Pellam", "hang 20", base + "hung/");
  outcome("Pellam", "ok 1 10", base + "next/");
  lane.lane_start(true);
  lane.lane_monitor();
  const QString pidFile = base + "hung/Pellam.pid";
  for (int i = 0; i < 500 && read(pidFile).isEmpty(); ++i) pipeline::pause_with_events(10);
  const qint64 hung = read(pidFile).toLongLong();
  ASSERT_GT(hung, 0);
  const LaneTask& next = lane.state().TaskQueue[2];
  int ticks = 1;
  for (; ticks < 500 && next.Status == pipeline::LaneTaskStatus::kQueued; ++ticks) {
    EXPECT_TRUE(calls(base + "next/").isEmpty());
    lane.lane_monitor();
    pipeline::pause_with_events(10);
  }
  // The hung load timed out after its budget and was ended before the
  // machine's next load started.
  EXPECT_EQ(lane.state().TaskQueue[1].Result.End, pipeline::LaneTaskEnd::kTimedOut);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(next.Status, pipeline::LaneTaskStatus::kRunning);
  EXPECT_FALSE(process_runs(hung));
  lane.change([](pipeline::JobLane& l) { l.TaskQueue[2].Budget = 1000; });
  for (int i = 0; i < 500 && next.Status != pipeline::LaneTaskStatus::kEnded; ++i) {
    lane.lane_monitor();
    pipeline::pause_with_events(10);
  }
  EXPECT_EQ(next.Result, (pipeline::LaneResult{pipeline::LaneTaskEnd::kEndState, ""}));
  EXPECT_EQ(lane.state().ActiveTasks, 0);
}

// A load whose Pellam ends without an end state (a full disk takes it)
// ends at the next tick as a failure, not after its budget; a good load
// beside it is taken as it ends.
TEST_F(JobLaneTest, AChildGoneWithoutItsEndStateEndsItsTaskAtOnce) {
  use_fake_programs({"Pellam"});
  JobLaneRunner lane{pipelineState, 3};
  lane.set_tick_interval(3600 * 1000);
  lane.set_slot_count(2);
  lane.set_task_budget(1000);
  lane.lane_init();
  for (const char* name : {"gone", "good"}) {
    QDir().mkpath(base + name);
    ASSERT_TRUE(write(base + name + "/job.cmd", "\"" + programFolder().toUtf8() + "Pellam\" /m:CAM\r\n"));
    lane.lane_add_task(base + name, "job.cmd", "pellamcam", QString(), name);
  }
  outcome("Pellam", "crash", base + "gone/");
  outcome("Pellam", "ok 1 10", base + "good/");
  lane.lane_start(true);
  int ticks = 0;
  for (; ticks < 500 && lane.state().ActiveTasks > 0; ++ticks) {
    lane.lane_monitor();
    pipeline::pause_with_events(20);
  }
  EXPECT_LT(ticks, 400);
  EXPECT_EQ(lane.state().TaskQueue[1].Result.End, pipeline::LaneTaskEnd::kNoEndState);
  EXPECT_EQ(lane.state().TaskQueue[2].Result, (pipeline::LaneResult{pipeline::LaneTaskEnd::kEndState, ""}));
}

}  // namespace

// The tally's lines give a task's result as they always did: the end
// state's codes, else the name of how it ended; a failure is any of those.
TEST(LaneResultTest, TheTallysTextAndTheFailureOfEachEnd) {
  using End = pipeline::LaneTaskEnd;
  struct Case {
    pipeline::LaneResult result;
    const char* text;
    bool failed;
  };
  const Case cases[] = {
      {{End::kNotEnded, ""}, "", false},
      {{End::kEndState, ""}, "", false},
      {{End::kEndState, "3 5"}, "3 5", true},
      {{End::kEndState, "error"}, "error", true},
      {{End::kTimedOut, ""}, "timeout", true},
      {{End::kCancelled, ""}, "cancelled", true},
      {{End::kNotStarted, ""}, "not started", true},
      {{End::kNoEndState, ""}, "ended without an end state", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pipeline::lane_result_text(c.result), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(c.result.failed(), c.failed) << c.text;
  }
}
