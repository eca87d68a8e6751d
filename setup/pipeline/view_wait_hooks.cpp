/*
 * Forwards a wait's stop query and progress to the view and its pauses to the turn pause; both are
 * held by reference and must outlive the hooks.
 */
#include "setup/pipeline/view_wait_hooks.h"

namespace pipeline {

ViewWaitHooks::ViewWaitHooks(PipelineView& view, TurnPause& pause) : view_(view), pause_(pause) {}

bool ViewWaitHooks::stop_requested() const { return view_.run_flags().stop_flag; }

// The namespace is spelled out because the bare name would find this member instead.
void ViewWaitHooks::set_progress(int32_t percent) { pipeline::set_progress(view_, percent); }

void ViewWaitHooks::pause(int32_t ms, const TurnWatch& watch) { pause_.pause_watching(ms, watch); }

}  // namespace pipeline
