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
  // base_ is bound here for good, so the window's pipeline view has to exist before the load part
  // is made.
  MainLoadView(frmMAIN& w, DeviceOps& devices, TreeOps& tree)
      : w_(w), devices_(devices), tree_(tree), base_(w.pipeline_view()) {}

  // These calls pass straight on to the render's view, so a load and a render share one set of run
  // flags, one progress display and one way of locking the controls.
  pipeline::RunFlags& runFlags() override { return base_.runFlags(); }
  void setProgressVisible(bool visible) override { base_.setProgressVisible(visible); }
  void drawProgress(int32_t percent) override { base_.drawProgress(percent); }
  void setStepText(const QString& text) override { base_.setStepText(text); }
  void hideMemoryUse() override { base_.hideMemoryUse(); }
  void enableMainControls(bool enable) override { base_.enableMainControls(enable); }
  void enableRenderButton(bool enable) override { base_.enableRenderButton(enable); }
  bool saveItems() override { return base_.saveItems(); }
  void showOverlayPanels() override { base_.showOverlayPanels(); }

  // The caption is read from the button itself; no copy is kept that could differ from what the
  // operator sees.
  QString loadCaption() override { return w_.cmdLOAD->text(); }
  void setLoadCaption(const QString& caption) override { w_.cmdLOAD->setText(caption); }
  void stopDeviceLink() override { devices_.stop_online_link(); }
  void startDeviceLink() override { devices_.start_online_link(); }
  bool toFailedOnly() override { return w_.chkTOFAILED->isChecked(); }
  // Taken from the work mode in the state, not from the page the stack shows.
  bool overlaysModeShown() override { return w_.state_owner().state().main.Mode == workspace::kModeOverlays; }
  void showCurrentNode() override { tree_.show_current_node(); }

 private:
  frmMAIN& w_;
  DeviceOps& devices_;
  TreeOps& tree_;
  pipeline::PipelineView& base_;
};

// Members are built in the order the class declares them, whatever the order of this list. view_
// and lanes_ have to be declared before chain_ and command_, which take them. The render command
// and the three lane timers must already exist in the window.
LoadPart::LoadPart(frmMAIN& window, DeviceOps& devices, TreeOps& tree)
    : QObject(&window),
      owner_(window.state_owner()),
      view_(std::make_unique<MainLoadView>(window, devices, tree)),
      lanes_(window.state_owner()),
      chain_(window.state_owner(), lanes_),
      command_(std::make_unique<pipeline::LoadCommand>(window.state_owner(), *view_, window.render_command(),
                                                       lanes_.Parallel3, pipeline::event_loop_pause())) {
  setObjectName(QStringLiteral("LoadPart"));
  lanes_.Parallel.useTimer(*window.Timer_PARALLEL);
  lanes_.Parallel2.useTimer(*window.Timer_PARALLEL2);
  lanes_.Parallel3.useTimer(*window.Timer_PARALLEL3);
}

// Stands in this file because MainLoadView is complete only here, and the unique_ptr needs the
// whole class to delete it.
LoadPart::~LoadPart() = default;

// Takes the slot counts from the settings as they are now, so the settings have to be read before
// this call, and a later change reaches the lanes only through another one.
void LoadPart::init_lanes() {
  const workspace::WorkspaceSettings& s = owner_.state().settings;
  const int32_t slotCounts[3] = {s.MaxProcesses, s.MaxProcesses, s.MaxPellams};
  // Lanes count from 1 and the array from 0: lane 3 takes slotCounts[2], which is MaxPellams,
  // while lanes 1 and 2 both take MaxProcesses.
  for (int n = 1; n <= 3; ++n) {
    pipeline::JobLaneRunner& lane = lanes_.lane(n);
    lane.setSlotCount(slotCounts[n - 1]);
    lane.setTaskBudget(pipeline::kLaneTaskBudget);
    // Comes after the slot count and the task budget, so that the lane is initialised with both in
    // place.
    lane.lane_init();
  }
}

// The raster step and the load button use the same command object, and with it the same view and
// the same third lane.
void LoadPart::raster_step() { command_->prepare_raster(); }
void LoadPart::load_click() { command_->cmdLOAD_Click(); }
// Expects the lane numbers of init_lanes, 1 to 3, not an index from 0.
void LoadPart::lane_tick(int lane) { lanes_.lane(lane).tick(); }

void LoadPart::init_field_table() { pipeline::init_ParseTVDB(owner_); }
void LoadPart::run_typeready(const QString& rootFolder) { pipeline::run_Typeready(owner_.env(), rootFolder); }

// Looks among the window's direct children only, by the name the constructor sets; the result is
// nullptr while the window has no load part.
LoadPart* load_part(frmMAIN& window) {
  return window.findChild<LoadPart*>(QStringLiteral("LoadPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
