// The main window's overlay and playback panels: the render and load
// buttons over the pipeline's commands, the progress bar, the rendered list,
// "Show rendered", and the device link's display and playback buttons.

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "setup/devices/bound_machines.h"
#include "setup/devices/online_link.h"
#include "setup/devices/programme_selection.h"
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
  workspace::report_unwritten_files(w_.owner_, w_.field_editor().last_save().unwritten);
  return false;
}
void frmMAIN::MainPipelineView::show_overlay_panels() { w_.show_overlay_properties(); }
void frmMAIN::MainPipelineView::prepare_raster() { w_.parts_.load->raster_step(); }

void frmMAIN::build_pipeline() {
  pipelineView_ = std::make_unique<MainPipelineView>(*this);
  render_ = std::make_unique<pipeline::RenderCommand>(owner_, *pipelineView_, *pipelineView_,
                                                      pipeline::event_loop_pause());
  show_progress(false);

  link_ = std::make_unique<devices::OnlineLink>(owner_, this);
  connect(link_.get(), &devices::OnlineLink::displayChanged, this, [this] { show_link_display(); });
  show_link_display();

  programmes_ = std::make_unique<devices::ProgrammeSelection>(owner_, this);
  connect(programmes_.get(), &devices::ProgrammeSelection::changed, this, [this] { show_programme_selection(); });
  connect(lstNEXT_PROGRAM, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index) { programmes_->lstNEXT_PROGRAM_Click(index); });
  connect(cmdPREV_PROGRAM, &QPushButton::clicked, this, [this] { programmes_->cmdPREV_PROGRAM_Click(); });
  connect(cmdNEXT_PROGRAM, &QPushButton::clicked, this, [this] { programmes_->cmdNEXT_PROGRAM_Click(); });
  connect(cmdTHIS_PROGRAM, &QPushButton::clicked, this, [this] { programmes_->cmdTHIS_PROGRAM_Click(); });
  connect(cmdAPPLY_PROGRAM, &QPushButton::clicked, this, [this] { programmes_->cmdAPPLY_PROGRAM_Click(); });
  connect(cmdSET_NEXT_PROGRAM, &QPushButton::clicked, this, [this] { programmes_->cmdSET_NEXT_PROGRAM_Click(); });
  show_programme_selection();
}

frmMAIN::~frmMAIN() = default;

pipeline::PipelineView& frmMAIN::pipeline_view() { return *pipelineView_; }
pipeline::RunFlags& frmMAIN::run_flags() { return pipelineView_->run_flags(); }
pipeline::RenderCommand& frmMAIN::render_command() { return *render_; }
devices::OnlineLink& frmMAIN::online_link() { return *link_; }
devices::ProgrammeSelection& frmMAIN::programme_selection() { return *programmes_; }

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

void frmMAIN::cmdPLAY_Click() { devices::queue_play(owner_); }
void frmMAIN::cmdPAUSE_Click() { devices::queue_pause(owner_); }
void frmMAIN::cmdSTOP_Click() { devices::queue_stop(owner_); }

void frmMAIN::cmdINFO_ONLINE_Click() {
  ReentryGuard guard(dialogBusy_);
  if (guard)
    show_info_small(this, {workspace::MSG(owner_.state().messages, workspace::msg::kOnlineDeviceStatus),
                           owner_.state().devices.link.OnlineStatusText, kInfoSeconds});
}

void frmMAIN::cmdINFO_LOADED_Click() {
  ReentryGuard guard(dialogBusy_);
  if (guard)
    show_info_small(this, {workspace::MSG(owner_.state().messages, workspace::msg::kLoadedDeviceStatus),
                           owner_.state().results.ResultSummary, kInfoSeconds});
}

void frmMAIN::show_link_display() {
  const devices::LinkDisplay& d = link_->display();
  static const LedPicture leds[] = {LedPicture::kGray, LedPicture::kYellow, LedPicture::kGreen};
  ledONLINE->setPixmap(led_picture(leds[static_cast<int>(d.led)], 18));
  ledONLINE->setVisible(d.onlineShown);
  txtONLINE->setVisible(d.onlineShown);
  txtONLINE->setText(d.caption);
  txtONLINE->setToolTip(d.toolTip);
  cmdINFO_ONLINE->setVisible(d.infoButtonsShown);
  cmdINFO_LOADED->setVisible(d.infoButtonsShown);
  imgSTATE_PLAY->setVisible(d.picture == devices::PlayPicture::kPlay);
  imgSTATE_STOP->setVisible(d.picture == devices::PlayPicture::kStop);
  imgSTATE_PAUSE->setVisible(d.picture == devices::PlayPicture::kPause);
  cmdPLAY->setEnabled(d.playEnabled);
  cmdSTOP->setEnabled(d.stopEnabled);
  cmdPAUSE->setEnabled(d.pauseEnabled);
  // A load run keeps cmdLOAD enabled for its stop questions.
  const pipeline::RunFlags& f = run_flags();
  cmdLOAD->setEnabled(d.loadEnabled || f.load_run_active || f.render_or_load_active);
}

void frmMAIN::show_programme_selection() {
  const devices::ProgrammeSelection::View& v = programmes_->view();
  const QSignalBlocker quiet(lstNEXT_PROGRAM);
  QStringList shown;
  for (int i = 0; i < lstNEXT_PROGRAM->count(); ++i) shown << lstNEXT_PROGRAM->itemText(i);
  if (shown != v.entries) {
    lstNEXT_PROGRAM->clear();
    lstNEXT_PROGRAM->addItems(v.entries);
  }
  lstNEXT_PROGRAM->setCurrentIndex(v.selected);
  cmdAPPLY_PROGRAM->setEnabled(v.actionsEnabled);
  cmdSET_NEXT_PROGRAM->setEnabled(v.actionsEnabled);
  // fill_program_list empties the current programme until the clock's
  // next second.
  if (v.entries.isEmpty() || owner_.state().devices.link.online_program == 0) {
    txtCURR_PROGRAM->clear();
    labCURR_PROGRAM->hide();
  }
}

}  // namespace mainwindow
