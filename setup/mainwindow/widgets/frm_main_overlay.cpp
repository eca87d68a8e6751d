// The main window's overlay and playback panels: the render and load
// buttons over the pipeline's commands, the progress bar, the rendered list,
// "Show rendered", and the device link's display and playback buttons.

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "setup/devices/bound_machines.h"
#include "setup/mainwindow/field_editor.h"
#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/frm_main_parts.h"
#include "setup/mainwindow/widgets/mode_pictures.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/render_command.h"
#include "setup/pipeline/rendered_panel.h"
#include "setup/pipeline/show_rendered.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"

namespace mainwindow {

namespace {

constexpr uint32_t kOkTextRgb = 0x202020;       // labOK_TEXT
constexpr uint32_t kWarningTextRgb = 0xC62828;  // labWARNING_TEXT
constexpr int kInfoSeconds = 30;

QString rgb_style(uint32_t rgb) {
  return QStringLiteral("color: #%1;").arg(rgb, 6, 16, QLatin1Char('0'));
}

}  // namespace

frmMAIN::MainPipelineView::MainPipelineView(frmMAIN& w) : w_(w) {}

pipeline::RunFlags& frmMAIN::MainPipelineView::run_flags() { return flags_; }

void frmMAIN::MainPipelineView::set_progress_visible(bool visible) {
  for (QWidget* c : {static_cast<QWidget*>(w_.linePROGBAR1), static_cast<QWidget*>(w_.linePROGFRAME1),
                     static_cast<QWidget*>(w_.labPROG1)})
    c->setVisible(visible);
  w_.progressFrameLength_ = w_.linePROGFRAME1->width();
}

void frmMAIN::MainPipelineView::draw_progress(int32_t percent) {
  const QRect frame = w_.linePROGFRAME1->geometry();
  w_.linePROGBAR1->setGeometry(frame.x(), frame.y(), w_.progressFrameLength_ * percent / 100, frame.height());
  w_.labPROG1->setText(QString::number(percent) + QLatin1Char('%'));
}

void frmMAIN::MainPipelineView::set_step_text(const QString& text) { w_.txtDONE->setText(text); }
void frmMAIN::MainPipelineView::hide_memory_use() { w_.labUSED->hide(); }
void frmMAIN::MainPipelineView::enableMainControls(bool enable) { w_.enable_main_controls(enable); }
void frmMAIN::MainPipelineView::enable_render_button(bool enable) { w_.cmdREBUILDLABEL->setEnabled(enable); }
bool frmMAIN::MainPipelineView::saveItems() {
  if (w_.parts_.fields->save_items()) return true;
  workspace::report_unwritten_files(w_.owner_, w_.parts_.fields->unwritten_files());
  return false;
}
void frmMAIN::MainPipelineView::show_overlay_panels() { w_.show_overlay_properties(); }
void frmMAIN::MainPipelineView::prepare_raster() { w_.parts_.load->raster_step(); }

void frmMAIN::build_pipeline() {
  pipelineView_ = std::make_unique<MainPipelineView>(*this);
  render_ = std::make_unique<pipeline::RenderCommand>(owner_, *pipelineView_, *pipelineView_,
                                                      pipeline::event_loop_pause());
  show_progress(false);
}

frmMAIN::~frmMAIN() = default;

pipeline::PipelineView& frmMAIN::pipeline_view() { return *pipelineView_; }
pipeline::RunFlags& frmMAIN::run_flags() { return pipelineView_->run_flags(); }
pipeline::RenderCommand& frmMAIN::render_command() { return *render_; }

// ---- Progress bar ----

void frmMAIN::show_progress(bool visible) { pipeline::show_progress(*pipelineView_, visible); }
void frmMAIN::set_progress(int32_t percent) { pipeline::set_progress(*pipelineView_, percent); }

// ---- Render and load ----

bool frmMAIN::run_active() {
  const pipeline::RunFlags& f = run_flags();
  return f.load_run_active || f.render_or_load_active || render_->running() || loadBusy_;
}

void frmMAIN::cmdREBUILDLABEL_Click() {
  // A render of its own; never one nested in a run whose wait let the click
  // through (a load run renders through the command itself).
  if (run_active()) return;
  render_->run();
}

void frmMAIN::cmdLOAD_Click() {
  // While a run is active the button asks whether to stop it: the load
  // command's own questions, asked from inside the run's wait.
  const pipeline::RunFlags& f = run_flags();
  if (f.load_run_active || f.render_or_load_active) {
    parts_.load->load_click();
    return;
  }
  ReentryGuard guard(loadBusy_);
  if (guard) parts_.load->load_click();
}

// The viewer waits for its end with the message loop running: it never
// opens inside a run's wait.
void frmMAIN::cmdSHOW_RENDERED_Click() {
  if (run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (guard) pipeline::show_rendered(owner_.env(), owner_.state().overlay.OverlayFolder);
}

void frmMAIN::show_overlay_properties() {
  parts_.tree->show_overlay_properties();
  show_rendered_list();
  // The step label goes back to its design caption until the load summary
  // takes it.
  txtDONE->setText(QStringLiteral("-"));
  parts_.tree->show_load_results();
}

void frmMAIN::show_rendered_list() {
  lstRENDERED->clear();
  labUSED->clear();
  pipeline::check_render_result(owner_);
  const pipeline::RenderedPanel panel = pipeline::rendered_panel(owner_.state().messages, owner_.state().pipeline.render);
  lstRENDERED->addItems(panel.lines);
  if (panel.memoryVisible) {
    labUSED->setText(panel.memoryText);
    labUSED->setStyleSheet(rgb_style(panel.memoryWarning ? kWarningTextRgb : kOkTextRgb));
  }
  labUSED->setVisible(panel.memoryVisible);
  // cmdEXPORT_USB follows the same result by itself (the packages part).
  cmdSHOW_RENDERED->setEnabled(panel.exportEnabled);
}

// ---- Playback panel ----

void frmMAIN::cmdINFO_LOADED_Click() {
  ReentryGuard guard(dialogBusy_);
  if (guard)
    show_info_small(this, {workspace::MSG(owner_.state().messages, workspace::msg::kLoadedDeviceStatus),
                           owner_.state().results.ResultSummary, kInfoSeconds});
}

}  // namespace mainwindow
