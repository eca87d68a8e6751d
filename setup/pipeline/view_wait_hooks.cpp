#include "setup/pipeline/view_wait_hooks.h"

#include <utility>

namespace pipeline {

ViewWaitHooks::ViewWaitHooks(PipelineView& view, std::function<void(int32_t ms)> pause)
    : view_(view), pause_(std::move(pause)) {}

bool ViewWaitHooks::stop_requested() const { return view_.runFlags().stop_flag; }

void ViewWaitHooks::set_progress(int32_t percent) { pipeline::set_progress(view_, percent); }

void ViewWaitHooks::pause(int32_t ms) {
  if (pause_) {
    pause_(ms);
  } else {
    pause_with_events(ms);
  }
}

}  // namespace pipeline
