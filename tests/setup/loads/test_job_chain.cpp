// The job chain's first step for an overlay whose render is current, with
// recording starters in place of the batch runner: what it queues and counts
// with and without bound machines, and when the bank files cannot be made.

#include <QDir>
#include <QFile>

#include <memory>

#include "setup/devices/devices_state.h"
#include "setup/loads/job_chain.h"
#include "setup/schedule/event_table.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::owner;

class JobChainTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    lanes_ = std::make_unique<pipeline::JobLanes>(pipelineState);
    for (int n = 1; n <= 3; ++n) {
      pipeline::JobLaneRunner& lane = lanes().lane(n);
      lane.set_starter([this, n](const QString&, const QString& batch) {
        started << QString::number(n) + ":" + batch;
        return pipeline::LaneStart{true, 0};
      });
      lane.lane_init();
    }
    workspace::KXmach machine;
    machine.Machine = "CAM01";
    machine.IPSettings = "127.0.0.2:5000 TCP 0";
    owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.append(machine); });
    schedule::ScheduleEvent event;
    event.Name = "Evening";
    schedule::EventOverlay entry;
    entry.Name = "Shop A";
    entry.Machines.append(1);
    event.Overlays.append(entry);
    scheduleState.change([&event](schedule::ScheduleState& s) {
      schedule::init_event_table(s);
      s.ScheduleEvents.push_back(event);
    });
    // Nothing to render (no programme, no descriptor) and bank files that
    // are current, but no "temp.bank" to build a new markup from.
    ASSERT_TRUE(QDir().mkpath(folder + "temp"));
    for (const char* name : {"temp.image", "temp.markup", "programme.used"}) {
      ASSERT_TRUE(write(folder + "temp/" + name, "x"));
    }
  }
  int queued() {
    int n = 0;
    for (int lane = 1; lane <= 3; ++lane) n += lanes().lane(lane).state().TaskQueue.count();
    return n;
  }

  std::unique_ptr<pipeline::JobLanes> lanes_;
  pipeline::JobLanes& lanes() { return *lanes_; }
  devices::DevicesOwner deviceState;      // the device last addressed
  schedule::ScheduleOwner scheduleState;  // the event, the tally, the retry
  const schedule::JobChainTally& tally() const { return scheduleState.state().tally; }
  const schedule::ScheduleEvent& retry() const { return scheduleState.state().ScheduleEvents[0]; }
  // A fresh tally and retry event for the next case.
  void clear_tally_and_retry() {
    scheduleState.change([](schedule::ScheduleState& s) {
      s.tally = schedule::JobChainTally();
      s.ScheduleEvents[0] = schedule::ScheduleEvent();
    });
  }
  QStringList started;
};

TEST_F(JobChainTest, AnOverlayBoundToNoMachineQueuesNothing) {
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.BoundMachines.clear(); });
  loads::PipelineJobChain chain(*stateOwner, deviceState, scheduleState, pipelineState, lanes());
  chain.queue_render_job(1, 1);
  EXPECT_EQ(queued(), 0);
  const schedule::JobChainTally& t = tally();
  EXPECT_EQ(t.RendersQueued + t.RastersQueued + t.LoadsQueued + t.RasterErrors, 0);
  EXPECT_TRUE(QFile::exists(folder + "temp/temp.markup")) << "no preparation ran";
}

TEST_F(JobChainTest, APreparationWithoutMarkupCountsAnErrorAndLogsNoLine) {
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.BoundMachines.append(1); });
  loads::PipelineJobChain chain(*stateOwner, deviceState, scheduleState, pipelineState, lanes());
  chain.queue_render_job(1, 1);
  const schedule::JobChainTally& t = tally();
  EXPECT_FALSE(QFile::exists(folder + "temp/temp.markup"));
  EXPECT_EQ(t.RasterErrors, 1);
  EXPECT_EQ(t.RasterErrorLines, QString());
  EXPECT_EQ(t.LoadsQueued, 0);
  EXPECT_EQ(queued(), 0);
  EXPECT_TRUE(started.isEmpty());
}

TEST_F(JobChainTest, LoadsOfAStoppedRunCountAsErrorsAndPlanNoRetry) {
  workspace::KXmach second;
  second.Machine = "CAM02";
  second.IPSettings = "127.0.0.3:5000 TCP 0";
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.append(second); });
  const QString temp = folder + "temp/";
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "not stopped");
    clear_tally_and_retry();
    pipeline::JobLaneRunner& lane3 = lanes().Parallel3;
    lane3.lane_init();
    lane3.set_slot_count(1);
    lane3.lane_add_task(temp, "loadCAM01.cmd", "pellamCAM01", "127.0.0.2", QString());
    lane3.lane_add_task(temp, "loadCAM02.cmd", "pellamCAM02", "127.0.0.3", QString());
    loads::PipelineJobChain chain(*stateOwner, deviceState, scheduleState, pipelineState, lanes());
    chain.plan_lane3();    // starts the lane
    lane3.lane_monitor();  // the first load runs, the second waits for the slot
    if (stopped) chain.cancel();
    ASSERT_TRUE(write(temp + "pellamcam01.end.state", stopped ? "ERROR:03 loading cancelled\r\n" : "ERROR:02 x\r\n"));
    lane3.lane_monitor();
    if (!stopped) {
      ASSERT_TRUE(write(temp + "pellamcam02.end.state", "ERROR:02 x\r\n"));
      lane3.lane_monitor();
    }
    chain.plan_lane3();
    const schedule::JobChainTally& t = tally();
    EXPECT_EQ(t.LoadsFinished, 2);
    EXPECT_EQ(t.LoadErrors, 2);
    const schedule::ScheduleEvent& retried = retry();
    if (stopped) {
      // The load that never started is a cancelled one, not a loaded one.
      EXPECT_EQ(t.LoadErrorLines,
                "Loading error (loading cancelled), device: CAM01, overlay: Shop A\r\n"
                "Loading error (loading cancelled), device: CAM02, overlay: Shop A\r\n");
      EXPECT_EQ(retried.Enabled, 0);
      EXPECT_TRUE(retried.Overlays.is_empty());
    } else {
      EXPECT_NE(retried.Enabled, 0);
      ASSERT_EQ(retried.Overlays.count(), 1);
      EXPECT_EQ(retried.Overlays[1].Machines.count(), 2);
    }
  }
}

// A run that begins while a stopped run's loads are still in lane 3: the
// stopped run's tasks stay cancelled (its waiting load never starts, its
// running one is asked to abort) and are neither handed on nor counted by
// the new run, whose own render starts.
TEST_F(JobChainTest, ANewRunDoesNotInheritTheCancelOfAStoppedOne) {
  workspace::KXmach second;
  second.Machine = "CAM02";
  second.IPSettings = "127.0.0.3:5000 TCP 0";
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.append(second); });
  const QString stopped = owner().state().settings.LabelsFolder + "Shop B/temp/";
  ASSERT_TRUE(QDir().mkpath(stopped));
  pipeline::JobLaneRunner& lane3 = lanes().Parallel3;
  lane3.set_slot_count(1);
  lane3.lane_add_task(stopped, "loadCAM01.cmd", "pellamCAM01", "127.0.0.2", QString());
  lane3.lane_add_task(stopped, "loadCAM02.cmd", "pellamCAM02", "127.0.0.3", QString());
  loads::PipelineJobChain chain(*stateOwner, deviceState, scheduleState, pipelineState, lanes());
  chain.plan_lane3();
  lane3.lane_monitor();
  ASSERT_EQ(started, QStringList{"3:loadCAM01.cmd"});
  chain.cancel();

  scheduleState.change([](schedule::ScheduleState& st) { st.tally = schedule::JobChainTally(); });
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.DescriptorText = common::DescriptorText("changed");  // a render is needed
  });
  chain.queue_render_job(1, 1);
  lanes().Parallel.lane_monitor();
  lane3.lane_monitor();
  EXPECT_EQ(started, (QStringList{"3:loadCAM01.cmd", "1:pictor.cmd"}));
  EXPECT_TRUE(QFile::exists(pipeline::lane_abort_request(lane3.state().TaskQueue[1])));
  EXPECT_EQ(lane3.state().TaskQueue[2].Result.End, pipeline::LaneTaskEnd::kCancelled);

  ASSERT_TRUE(write(stopped + "pellamcam01.end.state", "ERROR:03 loading cancelled\r\n"));
  lane3.lane_monitor();
  chain.plan();
  const schedule::JobChainTally& t = tally();
  EXPECT_EQ(t.RendersQueued, 1);
  EXPECT_EQ(t.RenderErrors + t.LoadsFinished + t.LoadErrors, 0);
  EXPECT_EQ(t.LoadErrorLines, QString());
  EXPECT_TRUE(retry().Overlays.is_empty());
  EXPECT_TRUE(chain.busy()) << "the new run's render still runs";
}

// A failed load joins the retry event under the overlay's folder path below
// the labels folder, as event entries name overlays, so that an overlay in a
// sub-folder is found again; one whose tag names no machine any more joins
// without a machine, and the retry is armed all the same.
TEST_F(JobChainTest, AFailedLoadJoinsTheRetryUnderItsPathBelowTheLabels) {
  struct Case {
    const char* overlay;
    const char* tag;
    int machines;
    const char* endState;
    const char* reason;
  } cases[] = {
      {"Group/Shop B", "CAM01", 1, "ERROR:02 x\r\n", "communication error"},
      {"Shop A", "GONE", 0, "ERROR:02 x\r\n", "communication error"},
      {"Shop C", "CAM01", 1, "done: playback not started, the machine refused the start request: \"ERR 4\"\r\n",
       "playback start refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overlay);
    clear_tally_and_retry();
    const QString temp = owner().state().settings.LabelsFolder + c.overlay + "/temp/";
    ASSERT_TRUE(QDir().mkpath(temp));
    pipeline::JobLaneRunner& lane3 = lanes().Parallel3;
    lane3.lane_init();
    lane3.lane_add_task(temp, QString("load") + c.tag + ".cmd", QString("pellam") + c.tag, "127.0.0.2", QString());
    loads::PipelineJobChain chain(*stateOwner, deviceState, scheduleState, pipelineState, lanes());
    chain.plan_lane3();
    lane3.lane_monitor();
    ASSERT_TRUE(write(temp + "pellam" + QString(c.tag).toLower() + ".end.state", c.endState));
    lane3.lane_monitor();
    chain.plan_lane3();
    const QString name = QString(c.overlay).section('/', -1);
    EXPECT_EQ(tally().LoadErrorLines,
              QString("Loading error (") + c.reason + "), device: " + c.tag + ", overlay: " + name + "\r\n");
    const schedule::ScheduleEvent& retried = retry();
    EXPECT_NE(retried.Enabled, 0);
    EXPECT_TRUE(retried.NextStart.isValid());
    ASSERT_EQ(retried.Overlays.count(), 1);
    EXPECT_EQ(retried.Overlays[1].Name, c.overlay);
    EXPECT_EQ(retried.Overlays[1].Machines.count(), c.machines);
  }
}

// An event entry whose folder lies outside the labels folder is left as it
// is: nothing in it is deleted or written, nothing is queued; the run counts
// a render error for it, with its line.
TEST_F(JobChainTest, AnOverlayFolderOutsideTheLabelsIsNotTouched) {
  const QString outside = QDir(owner().state().settings.LabelsFolder + "../outside").absolutePath() + "/";
  ASSERT_TRUE(QDir().mkpath(outside + "temp"));
  for (const char* name : {"pictor.end.state", "temp/kept"}) ASSERT_TRUE(write(outside + name, "x"));
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.OverlayFolder = outside;
    w.overlay.DescriptorText = common::DescriptorText("changed");  // a render is needed
  });
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.BoundMachines.append(1); });
  loads::PipelineJobChain chain(*stateOwner, deviceState, scheduleState, pipelineState, lanes());
  chain.queue_render_job(1, 1);
  EXPECT_EQ(queued(), 0);
  EXPECT_TRUE(QFile::exists(outside + "pictor.end.state"));
  EXPECT_TRUE(QFile::exists(outside + "temp/kept"));
  EXPECT_FALSE(QFile::exists(outside + "pictor.cmd"));
  const schedule::JobChainTally& t = tally();
  EXPECT_EQ(t.RendersQueued, 1);
  EXPECT_EQ(t.RendersFinished, 1);
  EXPECT_EQ(t.RenderErrors, 1);
  EXPECT_EQ(t.RenderErrorLines,
            "Render error (the overlay folder lies outside the labels folder), overlay: outside\r\n");
}

// A load queued for a machine removes that machine's state files of earlier
// loads under every overlay, so no other overlay shows the machine as loaded
// with it any more; a load of the machine still running keeps its own.
TEST_F(JobChainTest, AQueuedLoadRemovesTheMachinesEarlierStatesButARunningOnes) {
  const QString labels = owner().state().settings.LabelsFolder;
  for (const char* overlay : {"Shop B/temp", "Group/Shop C/temp", "Shop D/temp"})
    ASSERT_TRUE(QDir().mkpath(labels + overlay));
  ASSERT_TRUE(write(labels + "Shop B/temp/pellamcam01.end.state", "done: loaded\r\n"));
  ASSERT_TRUE(write(labels + "Group/Shop C/temp/PellamCAM01.end.state", "done: loaded\r\n"));
  ASSERT_TRUE(write(labels + "Shop B/temp/pellamcam02.end.state", "done: loaded\r\n"));
  pipeline::JobLaneRunner& lane3 = lanes().Parallel3;
  lane3.lane_add_task(labels + "Shop D/temp/", "loadCAM01.cmd", "pellamCAM01", "127.0.0.2", QString());
  lane3.lane_start(false);
  lane3.lane_monitor();
  ASSERT_TRUE(write(labels + "Shop D/temp/pellamcam01.050.state", "x\r\n"));
  ASSERT_TRUE(loads::queue_load_job(*stateOwner, deviceState, scheduleState, lane3, 1, true));
  EXPECT_EQ(deviceState.state().LastAddressed.Tag, "CAM01");  // the device last addressed, for the Quillo batch
  EXPECT_FALSE(QFile::exists(labels + "Shop B/temp/pellamcam01.end.state"));
  EXPECT_FALSE(QFile::exists(labels + "Group/Shop C/temp/PellamCAM01.end.state"));
  EXPECT_TRUE(QFile::exists(labels + "Shop B/temp/pellamcam02.end.state"));
  EXPECT_TRUE(QFile::exists(labels + "Shop D/temp/pellamcam01.050.state"));
  EXPECT_TRUE(QFile::exists(folder + "temp/loadCAM01.cmd"));
}

}  // namespace
