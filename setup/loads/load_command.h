#pragma once
// The main window's load command (cmdLOAD_Click): renders the current
// overlay when needed, runs the raster step when its bank files are out of
// date, writes the markup and catalogue and loads every bound machine
// through lane 3, several at a time. While a run is active the same button
// asks whether to stop it. Also the raster step itself (prepare_raster, the
// step after every successful render) and "Show rendered".

#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstdint>

#include "common/lists.h"
#include "setup/devices/devices_state.h"
#include "setup/pipeline/job_lane.h"
#include "setup/pipeline/pipeline_state.h"
#include "setup/pipeline/pipeline_view.h"
#include "setup/pipeline/render_command.h"
#include "setup/pipeline/show_rendered.h"
#include "setup/schedule/schedule_state.h"
#include "setup/workspace/owner.h"

namespace loads {

// What the load command needs of the main window beyond the render's view.
class LoadView : public pipeline::PipelineView {
 public:
  // The caption of cmdLOAD ("Stop rendering" during a render of its own).
  virtual QString load_caption() = 0;
  virtual void set_load_caption(const QString& caption) = 0;
  // The device link lets go of the machines while Pellam loads them
  // (stop_online_link), and takes them again (start_online_link).
  virtual void stop_device_link() = 0;
  virtual void start_device_link() = 0;
  // The check box chkTOFAILED ("To failed only").
  virtual bool to_failed_only() = 0;
  // The Overlays work mode is shown.
  virtual bool overlays_mode_shown() = 0;
  // Scrolls the workspace tree's selected node into view.
  virtual void show_current_node() = 0;
  // The overlay's settings hold changes not yet saved (a text still in its
  // box counts): the run's save will change what the render made.
  virtual bool settings_unsaved() = 0;
};

// Seconds the raster wait follows PNG-to-KX.
inline constexpr int32_t kRasterWaitSeconds = 300;
// Milliseconds between two looks at lane 3 during the load phase.
inline constexpr int32_t kLoadPollMs = 30;

enum class LoadOutcome : int32_t {
  kLoaded = 0,    // every queued load ran (each with its own result)
  kStopAsked,     // a run was active: the stop question was asked
  kNotConfirmed,  // the operator cancelled the question
  kNotReady,      // render or raster failed, or nothing to load
  kBusy,          // called while the command itself runs a step
};

class LoadCommand {
 public:
  // On the state of `owner`, the device side's `devices` (the device last
  // addressed), the schedule's `schedule` (the tally of the loads) and the
  // pipeline's `pipelineState` (the bank image's frames);
  // `pause` passes the time between the turns of the waits and of the load
  // phase (none owned). The render command's raster step is this command's
  // prepare_raster where the program is put together.
  LoadCommand(workspace::StateOwner& owner, devices::DevicesOwner& devices, schedule::ScheduleOwner& schedule,
              pipeline::PipelineOwner& pipelineState, LoadView& view, pipeline::RenderCommand& render,
              pipeline::JobLaneRunner& lane3, pipeline::TurnPause& pause);

  void set_wait_seconds(int32_t seconds) { waitSeconds_ = seconds; }

  LoadOutcome cmdLOAD_Click();

  // The raster step; reports through stop_flag (clear after success), with
  // its reason and the message of its box in the run flags: it asks
  // nothing itself.
  void prepare_raster();
  // One load job per bound machine (failed only: the machines whose last
  // load left an error), counted afresh in the tally's load counters.
  // Returns the number queued.
  int32_t queue_loads(bool failedOnly);
  // Runs lane 3 until no load is left; counts ended loads into the tally.
  void run_loads(int32_t slotCount, int32_t budget);

 private:
  bool ask_stop(int message);
  void ask_render_stop();
  bool confirmed();
  void load_phase();
  void finish(workspace::UnattendedCode keptUnattended, const QString& keptCaption);
  void count_ended();
  // How the run ends, kept as the overlay's loadFailure: the first step
  // that failed, with its reason, or the machines left without a good load.
  void begin_record();
  QString machines_not_loaded() const;
  void record(bool loadPhaseRan);

  workspace::StateOwner& owner_;
  devices::DevicesOwner& devices_;
  schedule::ScheduleOwner& schedule_;
  pipeline::PipelineOwner& pipeline_;
  LoadView& view_;
  pipeline::RenderCommand& render_;
  pipeline::JobLaneRunner& lane3_;
  pipeline::TurnPause& pause_;
  int32_t waitSeconds_ = kRasterWaitSeconds;
  bool inRun_ = false;
  bool loadPhaseRan_ = false;
  QString failure_;
  QDateTime started_;
  common::LongList meant_;                          // the machines the run is to load
  QHash<int32_t, QString> notQueued_;               // machines whose load could not be queued, and why
  QHash<QString, pipeline::LaneTaskEnd> laneEnds_;  // per machine tag, how its load's task ended in lane 3
};

}  // namespace loads
