// The job chain's first step for an overlay whose render is current, with
// recording starters in place of the batch runner: what it queues and counts
// with and without bound machines, and when the bank files cannot be made.

#include <QDir>
#include <QFile>

#include "setup/pipeline/job_chain.h"
#include "setup/schedule/event_table.h"
#include "tests/setup/pipeline/pipeline_fixture.h"

namespace {

using workspace::workspace;

class JobChainTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    for (int n = 1; n <= 3; ++n) {
      pipeline::JobLaneRunner& lane = lanes.lane(n);
      lane.setStarter([this, n](const QString&, const QString& batch) {
        started << QString::number(n) + ":" + batch;
        return pipeline::LaneStart{true, 0};
      });
      lane.lane_init();
    }
    workspace::KXmach machine;
    machine.Machine = "CAM01";
    machine.IPSettings = "127.0.0.2:5000 TCP 0";
    workspace().machines.KXmachs.append(machine);
    schedule::init_event_table();
    workspace::ScheduleEvent event;
    event.Name = "Evening";
    workspace::EventOverlay entry;
    entry.Name = "Shop A";
    entry.Machines.append(1);
    event.Overlays.append(entry);
    schedule::events().push_back(event);
    // Nothing to render (no programme, no descriptor) and bank files that
    // are current, but no "temp.bank" to build a new markup from.
    ASSERT_TRUE(QDir().mkpath(folder + "temp"));
    for (const char* name : {"temp.image", "temp.markup", "programme.used"}) {
      ASSERT_TRUE(write(folder + "temp/" + name, "x"));
    }
  }
  int queued() {
    int n = 0;
    for (int lane = 1; lane <= 3; ++lane) n += lanes.lane(lane).state().TaskQueue.count();
    return n;
  }

  pipeline::JobLanes lanes;
  QStringList started;
};

TEST_F(JobChainTest, AnOverlayBoundToNoMachineQueuesNothing) {
  workspace().machines.BoundMachines.clear();
  pipeline::PipelineJobChain chain(lanes);
  chain.queue_render_job(1, 1);
  EXPECT_EQ(queued(), 0);
  const workspace::JobChainTally& t = workspace().schedule.tally;
  EXPECT_EQ(t.RendersQueued + t.RastersQueued + t.LoadsQueued + t.RasterErrors, 0);
  EXPECT_TRUE(QFile::exists(folder + "temp/temp.markup")) << "no preparation ran";
}

TEST_F(JobChainTest, APreparationWithoutMarkupCountsAnErrorAndLogsNoLine) {
  workspace().machines.BoundMachines.append(1);
  pipeline::PipelineJobChain chain(lanes);
  chain.queue_render_job(1, 1);
  const workspace::JobChainTally& t = workspace().schedule.tally;
  EXPECT_FALSE(QFile::exists(folder + "temp/temp.markup"));
  EXPECT_EQ(t.RasterErrors, 1);
  EXPECT_EQ(t.RasterErrorLines, QString());
  EXPECT_EQ(t.LoadsQueued, 0);
  EXPECT_EQ(queued(), 0);
  EXPECT_TRUE(started.isEmpty());
}

}  // namespace
