/*
 * Keeps the stored percentage and the drawn bar in step.
 */
#include <QCoreApplication>

#include "common/strings.h"
#include "setup/pipeline/pipeline_view.h"

namespace pipeline {

void show_progress(PipelineView& view, bool visible) {
  view.set_progress_visible(visible);
  set_progress(view, 0);
}

void set_progress(PipelineView& view, int32_t percent) {
  const int32_t held = common::ClampLong(0, 100, percent);
  view.run_flags().progress_percent = held;
  view.draw_progress(held);
  // Pending events run here, so the bar repaints during a run, and other handlers may act before
  // this returns.
  QCoreApplication::processEvents();
}

}  // namespace pipeline
