#pragma once
// The main window's "Render now" command (cmdREBUILDLABEL_Click): asks,
// saves the overlay's settings, writes and starts the render batch, follows
// KX-Pictor and the batch's post-processing through their state files with
// the progress bar, and on success reloads the programmes and runs the
// raster step. The window wires its controls to it through PipelineView;
// questions go through the owner's services (ask) (only while the unattended
// state is kInteractive).

#include <cstdint>

#include "setup/pipeline/pipeline_view.h"
#include "setup/pipeline/state_wait.h"
#include "setup/workspace/owner.h"

namespace pipeline {

// Seconds each wait of a render follows its child.
inline constexpr int32_t kRenderWaitSeconds = 300;

enum class RenderOutcome : int32_t {
  kRendered = 0,  // frames rendered (unreadable fonts only in a complete render)
  kNotConfirmed,  // the operator cancelled the question
  kOrphan,        // the overlay has no (usable) template folder
  kNotStarted,    // the batch could not be written or started
  kFailed,        // the end state holds errors
  kTimedOut,      // a child did not reach its end in time
  kStopped,       // a stop was requested during the render
  kBusy,          // the command was called while it runs
  kNotSaved,      // the overlay's settings could not be saved: nothing rendered
  kBatchEnded,    // the batch ended without its end state
};

// The step that follows a successful render: the bank side's raster step
// (prepare_raster), which reports through stop_flag, raster_failure and
// raster_notice; the render command tells its box once the run has ended.
class RasterStep {
 public:
  virtual ~RasterStep() = default;
  virtual void prepare_raster() = 0;
};

class RenderCommand {
 public:
  // On the state of `owner` and the pipeline's `pipeline` (the state lines
  // of its waits); `raster` runs after each successful render, `pause`
  // passes the time between the turns of the waits (none owned).
  RenderCommand(workspace::StateOwner& owner, PipelineOwner& pipeline, PipelineView& view, RasterStep& raster,
                TurnPause& pause);

  // The owner of the state it renders.
  workspace::StateOwner& state_owner() const { return owner_; }

  // The time-out of each wait, in seconds (kRenderWaitSeconds).
  void set_wait_seconds(int32_t seconds) { waitSeconds_ = seconds; }

  // Renders the current overlay. Every failure sets stop_flag.
  RenderOutcome run();

  bool running() const { return running_; }
  RenderOutcome last_outcome() const { return last_; }

 private:
  bool confirmed();
  void begin();
  void delete_old_states(const QString& folder);
  RenderOutcome render(const QString& templateFolder, const QString& folder);
  RenderOutcome decide(int32_t waitResult, const QString& folder) const;
  void after_success(const QString& folder);
  // The reason of a failed outcome (the first error of the end state for
  // kFailed); empty for kRendered.
  QString failure_text(RenderOutcome outcome) const;
  // How the render of `folder` ended, for the results and the controller.
  void record(const QString& folder, const QString& failure);
  void finish();
  // The raster step's box left in the run flags, with the failure's reason
  // under its text; in an interactive run only.
  void tell_raster_failure();

  workspace::StateOwner& owner_;
  PipelineOwner& pipeline_;
  PipelineView& view_;
  RasterStep& raster_;
  TurnPause& pause_;
  int32_t waitSeconds_ = kRenderWaitSeconds;
  bool running_ = false;
  workspace::AppStateCode savedAppState_ = workspace::AppStateCode::kReady;
  RenderOutcome last_ = RenderOutcome::kRendered;
};

// The render step of a load run: runs the command when render_needed gives
// a reason; returns that reason (0: nothing was rendered).
int32_t render_if_needed(RenderCommand& command);

}  // namespace pipeline
