#pragma once
// The job chain of the event player: each overlay of a running event goes
// through render (lane 1), raster and bank files (lane 2) and one load per
// machine of its event entry (lane 3). The planning steps, run once a second
// by the event player, hand each success on to the next lane, count every
// job into the schedule's tally (through the owner) with one result line
// each, and record
// every load's outcome in the retry event. The same load queueing serves the
// interactive load.

#include <QString>

#include <cstdint>

#include "setup/devices/devices_state.h"
#include "setup/pipeline/job_lane.h"
#include "setup/schedule/schedule_state.h"
#include "setup/schedule/scheduling_host.h"
#include "setup/workspace/owner.h"

namespace loads {

// What queue_load_job did: queued, or why nothing was (the reason of the
// machine's load error).
struct LoadJobQueued {
  QString reason;  // empty: queued
  explicit operator bool() const { return reason.isEmpty(); }
};

// queue_load_job: writes the load batch of machine `machineIndex` (KXmachs)
// for the current overlay, deletes that machine's old state files of this
// overlay and queues the batch in lane 3 (key: the machine's address);
// counts LoadsQueued in the tally of `schedule`. The machine is the device
// last addressed of `devices` (also when it cannot be loaded). Nothing is
// written, queued or counted for a machine that is not in the table or
// whose tag or address cannot be used, or when its batch cannot be written:
// the result says why.
LoadJobQueued queue_load_job(workspace::StateOwner& owner, devices::DevicesOwner& devices,
                             schedule::ScheduleOwner& schedule, pipeline::JobLaneRunner& lane3, int machineIndex,
                             bool playAfterLoad);

// A load that could not be queued counts as queued, ended and failed.
void count_unqueued_load(schedule::JobChainTally& t);

// The overlay's name in the retry event: its folder relative to the labels
// folder, for a task folder (the overlay folder, or its "temp" folder), as
// event entries name overlays (an overlay in a sub-folder is found again).
QString task_overlay_path(const workspace::WorkspaceSettings& settings, const QString& taskFolder, bool inTemp);

class PipelineJobChain : public schedule::JobChain {
 public:
  // On the state of `owner`, the device side's `devices` (the device last
  // addressed), the schedule's `schedule` (the event overlays, the tally,
  // the retry event) and the lanes (none owned).
  PipelineJobChain(workspace::StateOwner& owner, devices::DevicesOwner& devices, schedule::ScheduleOwner& schedule,
                   pipeline::JobLanes& lanes);

  void queue_overlay(int eventIndex, int overlayIndex) override { queue_render_job(eventIndex, overlayIndex); }
  void plan() override;
  bool busy() const override;
  void cancel() override;

  void queue_render_job(int e, int o);
  void queue_raster_job(int e, int o);
  void queue_load_preparation(int e, int o);
  void plan_lane1();
  void plan_lane2();
  void plan_lane3();

 private:
  struct StageCounters;
  void plan_stage(pipeline::JobLaneRunner& lane, const StageCounters& counters,
                  void (PipelineJobChain::*next)(int, int));
  void begin_run();
  void count_unqueued_render(const QString& folder, const QString& reason);
  void start_if_waiting(pipeline::JobLaneRunner& lane);
  void reset_if_done(pipeline::JobLaneRunner& lane);
  bool make_current(const QString& extra, int& e, int& o);
  void queue_event_loads(int e, int o);

  workspace::StateOwner& owner_;
  devices::DevicesOwner& devices_;
  schedule::ScheduleOwner& schedule_;
  pipeline::JobLanes& lanes_;
  bool cancelled_ = false;
};

}  // namespace loads
