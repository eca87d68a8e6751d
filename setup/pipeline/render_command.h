#pragma once
// The main window's "Render now" command (cmdREBUILDLABEL_Click): asks,
// saves the overlay's settings, writes and starts the render batch, follows
// KX-Pictor and the batch's post-processing through their state files with
// the progress bar, and on success reloads the programmes and runs the
// raster step. The window wires its controls to it through PipelineView;
// questions go through the owner's services (ask) (only while the unattended
// state is kInteractive).

#include <cstdint>
#include <functional>

#include "setup/pipeline/pipeline_view.h"

namespace pipeline {

// Seconds each wait of a render follows its child.
inline constexpr int32_t kRenderWaitSeconds = 300;

enum class RenderOutcome : int32_t {
  kRendered = 0,    // frames rendered (unreadable fonts only in a complete render)
  kNotConfirmed,    // the operator cancelled the question
  kOrphan,          // the overlay has no (usable) template folder
  kNotStarted,      // the batch could not be written or started
  kFailed,          // the end state holds errors
  kTimedOut,        // a child did not reach its end in time
  kStopped,         // a stop was requested during the render
  kBusy,            // the command was called while it runs
  kNotSaved,        // the overlay's settings could not be saved: nothing rendered
};

class RenderCommand {
 public:
  explicit RenderCommand(PipelineView& view);

  // The raster step that follows a successful render (prepare_raster); it
  // reports through stop_flag. Without one the command ends after the
  // render.
  void setRasterStep(std::function<void()> step) { rasterStep_ = std::move(step); }

  // How the waits pass the time between their turns (default: the message
  // loop runs for the turn's length).
  void setPause(std::function<void(int32_t ms)> pause) { pause_ = std::move(pause); }

  // The time-out of each wait, in seconds (kRenderWaitSeconds).
  void setWaitSeconds(int32_t seconds) { waitSeconds_ = seconds; }

  // Renders the current overlay. Every failure sets stop_flag.
  RenderOutcome run();

  bool running() const { return running_; }
  RenderOutcome lastOutcome() const { return last_; }

 private:
  bool confirmed();
  void begin();
  void deleteOldStates(const QString& folder);
  RenderOutcome render(const QString& templateFolder, const QString& folder);
  RenderOutcome decide(int32_t waitResult, const QString& folder) const;
  void afterSuccess(const QString& folder);
  void finish();

  PipelineView& view_;
  std::function<void()> rasterStep_;
  std::function<void(int32_t)> pause_;
  int32_t waitSeconds_ = kRenderWaitSeconds;
  bool running_ = false;
  int32_t savedAppState_ = 0;
  RenderOutcome last_ = RenderOutcome::kRendered;
};

// The render step of a load run: runs the command when render_needed gives
// a reason; returns that reason (0: nothing was rendered).
int32_t render_if_needed(RenderCommand& command);

}  // namespace pipeline
