#pragma once
// The waits' hooks of the render and load commands: the stop flag and the
// progress bar of their view, and the command's pause between turns.

#include <cstdint>

#include "setup/pipeline/pipeline_view.h"
#include "setup/pipeline/state_wait.h"

namespace pipeline {

class ViewWaitHooks : public WaitHooks {
 public:
  ViewWaitHooks(PipelineView& view, TurnPause& pause);

  bool stop_requested() const override;
  void set_progress(int32_t percent) override;
  void pause(int32_t ms, const TurnWatch& watch) override;

 private:
  PipelineView& view_;
  TurnPause& pause_;
};

}  // namespace pipeline
