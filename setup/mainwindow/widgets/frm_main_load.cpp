// The main window's load command and job lanes: cmdLOAD over the load
// command, its view over the window's controls, the raster step after a
// render, the lanes on Timer_PARALLEL, Timer_PARALLEL2 and Timer_PARALLEL3.

#include "setup/mainwindow/widgets/frm_main_load.h"

#include <QCheckBox>
#include <QPushButton>

#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/pipeline/product_table.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/workspace/state.h"

namespace mainwindow {

// The window as the load command sees it: the render's view of the window
// and cmdLOAD's caption, the device link, "To failed only", the work mode.
class LoadPart::MainLoadView : public pipeline::LoadView {
 public:
  MainLoadView(frmMAIN& w, DeviceOps& devices, TreeOps& tree)
      : w_(w), devices_(devices), tree_(tree), base_(w.pipeline_view()) {}

  pipeline::RunFlags& run_flags() override { return base_.run_flags(); }
  void set_progress_visible(bool visible) override { base_.set_progress_visible(visible); }
  void draw_progress(int32_t percent) override { base_.draw_progress(percent); }
  void set_step_text(const QString& text) override { base_.set_step_text(text); }
  void hide_memory_use() override { base_.hide_memory_use(); }
  void enableMainControls(bool enable) override { base_.enableMainControls(enable); }
  void enable_render_button(bool enable) override { base_.enable_render_button(enable); }
  bool saveItems() override { return base_.saveItems(); }
  void show_overlay_panels() override { base_.show_overlay_panels(); }

  QString load_caption() override { return w_.cmdLOAD->text(); }
  void set_load_caption(const QString& caption) override { w_.cmdLOAD->setText(caption); }
  void stop_device_link() override { devices_.stop_online_link(); }
  void start_device_link() override { devices_.start_online_link(); }
  bool to_failed_only() override { return w_.chkTOFAILED->isChecked(); }
  bool overlays_mode_shown() override { return w_.state_owner().state().main.Mode == workspace::kModeOverlays; }
  void showCurrentNode() override { tree_.show_current_node(); }

 private:
  frmMAIN& w_;
  DeviceOps& devices_;
  TreeOps& tree_;
  pipeline::PipelineView& base_;
};

LoadPart::LoadPart(frmMAIN& window, DeviceOps& devices, TreeOps& tree)
    : QObject(&window),
      owner_(window.state_owner()),
      view_(std::make_unique<MainLoadView>(window, devices, tree)),
      lanes_(window.state_owner()),
      chain_(window.state_owner(), lanes_),
      command_(std::make_unique<pipeline::LoadCommand>(window.state_owner(), *view_, window.render_command(),
                                                       lanes_.Parallel3, pipeline::event_loop_pause())) {
  setObjectName(QStringLiteral("LoadPart"));
  lanes_.Parallel.use_timer(*window.Timer_PARALLEL);
  lanes_.Parallel2.use_timer(*window.Timer_PARALLEL2);
  lanes_.Parallel3.use_timer(*window.Timer_PARALLEL3);
}

LoadPart::~LoadPart() = default;

void LoadPart::init_lanes() {
  const workspace::WorkspaceSettings& s = owner_.state().settings;
  const int32_t slotCounts[3] = {s.MaxProcesses, s.MaxProcesses, s.MaxPellams};
  for (int n = 1; n <= 3; ++n) {
    pipeline::JobLaneRunner& lane = lanes_.lane(n);
    lane.set_slot_count(slotCounts[n - 1]);
    lane.set_task_budget(pipeline::kLaneTaskBudget);
    lane.lane_init();
  }
}

void LoadPart::raster_step() { command_->prepare_raster(); }
void LoadPart::load_click() { command_->cmdLOAD_Click(); }
void LoadPart::lane_tick(int lane) { lanes_.lane(lane).tick(); }

void LoadPart::init_field_table() { pipeline::init_ParseTVDB(owner_); }
void LoadPart::run_typeready(const QString& rootFolder) { pipeline::run_Typeready(owner_.env(), rootFolder); }

LoadPart* load_part(frmMAIN& window) {
  return window.findChild<LoadPart*>(QStringLiteral("LoadPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
