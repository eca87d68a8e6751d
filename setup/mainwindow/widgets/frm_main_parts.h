#pragma once
// The parts frmMAIN holds, complete: its pipeline view and the render
// command.

#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/pipeline/pipeline_view.h"
#include "setup/pipeline/render_command.h"

namespace mainwindow {

// The window as the render and load commands see it; the raster step after
// a render is the load part's.
class frmMAIN::MainPipelineView : public pipeline::PipelineView, public pipeline::RasterStep {
 public:
  explicit MainPipelineView(frmMAIN& w);

  pipeline::RunFlags& run_flags() override;
  void set_progress_visible(bool visible) override;
  void draw_progress(int32_t percent) override;
  void set_step_text(const QString& text) override;
  void hide_memory_use() override;
  void enableMainControls(bool enable) override;
  void enable_render_button(bool enable) override;
  bool saveItems() override;
  void show_overlay_panels() override;
  void prepare_raster() override;

 private:
  frmMAIN& w_;
  pipeline::RunFlags flags_;
};

}  // namespace mainwindow
