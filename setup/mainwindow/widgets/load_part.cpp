// The main window's load frame over the render and load commands: its
// controls at their fixed places, the buttons' clicks with their guards, the progress
// bar, the rendered list and the load summary; the part's view of the window
// for both commands, the raster step after a render; the lanes on
// Timer_PARALLEL, Timer_PARALLEL2 and Timer_PARALLEL3.

#include "setup/mainwindow/widgets/load_part.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "setup/devices/online_link.h"
#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/mainwindow/overlay_panels.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/mode_pictures.h"
#include "setup/mainwindow/widgets/part_widgets.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/product_table.h"
#include "setup/pipeline/render_command.h"
#include "setup/pipeline/rendered_panel.h"
#include "setup/pipeline/show_rendered.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

using forms::make_button;
using forms::make_check;
using forms::make_click_label;
using forms::make_frame;
using forms::make_label;
using forms::named;
using forms::place;
using forms::ReentryGuard;
using forms::set_background;
using forms::set_bold;
using forms::show_info_small;

namespace {

constexpr uint32_t kOkTextRgb = 0x202020;       // labOK_TEXT
constexpr uint32_t kWarningTextRgb = 0xC62828;  // labWARNING_TEXT
constexpr int kInfoSeconds = 30;

QString rgb_style(uint32_t rgb) { return QStringLiteral("color: #%1;").arg(rgb, 6, 16, QLatin1Char('0')); }

}  // namespace

// The window as the render and load commands see it: the run flags, the
// progress bar, the step label, the locking, cmdLOAD's caption, the device
// link, "To failed only", the work mode; the raster step after a render is
// the load command's.
class LoadPart::MainLoadView : public loads::LoadView, public pipeline::RasterStep {
 public:
  MainLoadView(LoadPart& part, DeviceOps& devices, TreeOps& tree, FieldOps& fields)
      : p_(part), devices_(devices), tree_(tree), fields_(fields) {}

  pipeline::RunFlags& run_flags() override { return flags_; }
  void set_progress_visible(bool visible) override {
    for (QWidget* c : {static_cast<QWidget*>(p_.linePROGBAR1), static_cast<QWidget*>(p_.linePROGFRAME1),
                       static_cast<QWidget*>(p_.labPROG1)})
      c->setVisible(visible);
    progressFrameLength_ = p_.linePROGFRAME1->width();
  }
  void draw_progress(int32_t percent) override {
    const QRect frame = p_.linePROGFRAME1->geometry();
    p_.linePROGBAR1->setGeometry(frame.x(), frame.y(), progressFrameLength_ * percent / 100, frame.height());
    p_.labPROG1->setText(QString::number(percent) + QLatin1Char('%'));
  }
  void set_step_text(const QString& text) override { p_.txtDONE->setText(text); }
  void hide_memory_use() override { p_.labUSED->hide(); }
  // The main controls, and with them the load frame's buttons that start
  // something of their own: "Render now", "Show rendered" and "Export for
  // USB drive" take no click while a run works on the overlay's files. At
  // the end the last two follow the render result again (the rendered list).
  void enable_main_controls(bool enable) override {
    p_.window_.enable_main_controls(enable);
    p_.cmdREBUILDLABEL->setEnabled(enable);
    p_.cmdSHOW_RENDERED->setEnabled(enable && p_.render_result_exportable());
    if (QPushButton* usb = p_.frameLOAD->findChild<QPushButton*>(QStringLiteral("cmdEXPORT_USB")))
      usb->setEnabled(enable && p_.render_result_exportable());
  }
  // While a render runs, cmdLOAD is its stop button and says so. "Render
  // now" stays off to the end of a load run the render is part of.
  void enable_render_button(bool enable) override {
    p_.cmdREBUILDLABEL->setEnabled(enable && !flags_.load_run_active);
    if (!enable) {
      renderCaption_ = p_.cmdLOAD->text();
      p_.cmdLOAD->setText(workspace::MSG(p_.owner_.state().messages, workspace::msg::kStopRendering));
      p_.cmdLOAD->setEnabled(true);
      return;
    }
    p_.cmdLOAD->setText(renderCaption_);
    p_.cmdLOAD->setEnabled(p_.linkLoadEnabled_ || flags_.load_run_active);
  }
  bool save_items() override {
    if (fields_.save_items()) return true;
    workspace::report_unwritten_files(p_.owner_, fields_.unwritten_files());
    return false;
  }
  // The tree's overlay panel, then this frame's rendered list and summary.
  void show_overlay_panels() override {
    tree_.show_overlay_properties();
    p_.show_rendered_list();
    tree_.show_load_results();
  }
  void prepare_raster() override { p_.raster_step(); }

  QString load_caption() override { return p_.cmdLOAD->text(); }
  void set_load_caption(const QString& caption) override { p_.cmdLOAD->setText(caption); }
  void stop_device_link() override { devices_.stop_online_link(); }
  void start_device_link() override { devices_.start_online_link(); }
  bool to_failed_only() override { return p_.chkTOFAILED->isChecked(); }
  bool overlays_mode_shown() override { return p_.window_.main_state().state().Mode == WorkMode::kOverlays; }
  void show_current_node() override { tree_.show_current_node(); }
  bool settings_unsaved() override {
    fields_.commit_field_edit();
    return fields_.settings_unsaved();
  }

 private:
  LoadPart& p_;
  DeviceOps& devices_;
  TreeOps& tree_;
  FieldOps& fields_;
  pipeline::RunFlags flags_;
  QString renderCaption_;        // cmdLOAD's caption before the render
  int progressFrameLength_ = 0;  // pixels
};

LoadPart::LoadPart(frmMAIN& window, devices::DevicesOwner& deviceState, schedule::ScheduleOwner& schedule,
                   pipeline::PipelineOwner& pipelineState, DeviceOps& devices, TreeOps& tree, FieldOps& fields,
                   bool& dialogBusy)
    : QObject(&window),
      window_(window),
      owner_(window.state_owner()),
      pipelineState_(pipelineState),
      dialogBusy_(dialogBusy),
      view_(std::make_unique<MainLoadView>(*this, devices, tree, fields)),
      render_(std::make_unique<pipeline::RenderCommand>(owner_, pipelineState, *view_, *view_,
                                                        pipeline::event_loop_pause())),
      // The lanes skip their ticks while the planning steps of an event run.
      lanes_(pipelineState, [&schedule] { return schedule.state().PlanningActive; }),
      chain_(owner_, deviceState, schedule, pipelineState, lanes_),
      command_(std::make_unique<loads::LoadCommand>(owner_, deviceState, schedule, pipelineState, *view_, *render_,
                                                    lanes_.Parallel3, pipeline::event_loop_pause())) {
  setObjectName(QStringLiteral("LoadPart"));
  build_load_frame();
  // The frame's place in stacking and tab order: the last of the overlay
  // frames, after the playback panel.
  place_chain_before(window_.frameBATCH, tab_chain(frameLOAD));
  show_progress(false);
  connect_handlers();
  lanes_.Parallel.use_timer(*window.Timer_PARALLEL);
  lanes_.Parallel2.use_timer(*window.Timer_PARALLEL2);
  lanes_.Parallel3.use_timer(*window.Timer_PARALLEL3);
}

LoadPart::~LoadPart() = default;

void LoadPart::build_load_frame() {
  frameLOAD = make_frame(window_.frameSELECT, "frameLOAD", QStringLiteral("Render and load"), 11520, 7080, 6000, 3480);
  cmdREBUILDLABEL = make_button(frameLOAD, "cmdREBUILDLABEL", QStringLiteral("Render now"), 180, 330, 1620, 450);
  cmdSHOW_RENDERED = make_button(frameLOAD, "cmdSHOW_RENDERED", QStringLiteral("Show rendered"), 1920, 330, 1740, 450);
  // cmdEXPORT_USB (the packages part's) goes here.
  lstRENDERED = new QListWidget(frameLOAD);
  lstRENDERED->setObjectName(QStringLiteral("lstRENDERED"));
  // A sentence of the list (what the template cannot show) wraps to be read.
  lstRENDERED->setWordWrap(true);
  lstRENDERED->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  place(lstRENDERED, 180, 870, 5640, 780);
  labUSED = make_label(frameLOAD, "labUSED", QStringLiteral("images use 0% of memory"), 180, 1680, 5640, 270);
  labUSED->hide();

  frameQUILLO = make_frame(frameLOAD, "frameQUILLO", QStringLiteral("Quillo"), 180, 2010, 5640, 900);
  frameQUILLO->hide();
  cmdLOAD = make_button(frameLOAD, "cmdLOAD", QStringLiteral("&Load Overlay to Machine"), 180, 2010, 3540, 570);
  set_bold(cmdLOAD);
  chkPLAYAFTER = make_check(frameLOAD, "chkPLAYAFTER", QStringLiteral("Play after load"), 3840, 2010, 1980, 285);
  chkTOFAILED = make_check(frameLOAD, "chkTOFAILED", QStringLiteral("To failed only"), 3840, 2295, 1980, 285);
  chkTOFAILED->hide();

  linePROGFRAME1 = named(new QFrame(frameLOAD), "linePROGFRAME1", 180, 2700, 4860, 210);
  linePROGFRAME1->setFrameShape(QFrame::Box);
  linePROGFRAME1->setFrameShadow(QFrame::Sunken);
  linePROGBAR1 = named(new QFrame(frameLOAD), "linePROGBAR1", 180, 2700, 0, 210);
  set_background(linePROGBAR1, 0x2E7D32);
  labPROG1 = make_label(frameLOAD, "labPROG1", QStringLiteral("0%"), 5100, 2655, 720, 300);
  txtDONE = make_label(frameLOAD, "txtDONE", QStringLiteral("-"), 180, 2970, 5160, 450);
  txtDONE->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  txtDONE->setWordWrap(true);
  cmdINFO_LOADED = make_click_label(frameLOAD, "cmdINFO_LOADED", QString(), 5460, 2970, 360, 360);
  cmdINFO_LOADED->setPixmap(info_picture(22));
  cmdINFO_LOADED->setCursor(Qt::PointingHandCursor);
  cmdINFO_LOADED->setToolTip(QStringLiteral("Loaded device status"));
  // Shown when the workspace tree opens an overlay.
  frameLOAD->hide();
}

void LoadPart::connect_handlers() {
  connect(cmdREBUILDLABEL, &QPushButton::clicked, this, [this] { cmdREBUILDLABEL_Click(); });
  connect(cmdLOAD, &QPushButton::clicked, this, [this] { cmdLOAD_Click(); });
  connect(cmdSHOW_RENDERED, &QPushButton::clicked, this, [this] { cmdSHOW_RENDERED_Click(); });
  cmdINFO_LOADED->onClick = [this] { cmdINFO_LOADED_Click(); };
  connect(chkPLAYAFTER, &QCheckBox::clicked, this, [this] {
    owner_.change(workspace::Aspect::kStartup,
                  [this](workspace::Workspace& w) { w.startup.PlayAfterLoad = chkPLAYAFTER->isChecked(); });
  });
  // "Play after load" shows the start-up setting, whoever changed it (the
  // operator, the external control).
  connect(&owner_, &workspace::StateOwner::changed, this, [this](workspace::Aspect aspect) {
    if (aspect == workspace::Aspect::kStartup || aspect == workspace::Aspect::kEverything)
      chkPLAYAFTER->setChecked(owner_.state().startup.PlayAfterLoad);
  });
}

pipeline::PipelineView& LoadPart::pipeline_view() { return *view_; }
pipeline::RunFlags& LoadPart::run_flags() { return view_->run_flags(); }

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

void LoadPart::init_field_table() { pipeline::init_ParseTVDB(pipelineState_, owner_.state().settings); }
void LoadPart::run_typeready(const QString& rootFolder) { pipeline::run_Typeready(owner_.env(), rootFolder); }

// ---- Progress bar ----

void LoadPart::show_progress(bool visible) { pipeline::show_progress(*view_, visible); }
void LoadPart::set_progress(int32_t percent) { pipeline::set_progress(*view_, percent); }

// ---- Render and load ----

bool LoadPart::run_active() {
  const pipeline::RunFlags& f = run_flags();
  return f.load_run_active || f.render_or_load_active || render_->running() || loadBusy_;
}

void LoadPart::cmdREBUILDLABEL_Click() {
  // A render of its own; never one nested in a run whose wait let the click
  // through (a load run renders through the command itself).
  if (run_active()) return;
  render_->run();
  show_run_ended();
}

void LoadPart::show_run_ended() {
  cmdSHOW_RENDERED->setEnabled(render_result_exportable());
  owner_.announce(workspace::Aspect::kResults);
}

bool LoadPart::render_result_exportable() const {
  const workspace::Workspace& w = owner_.state();
  return pipeline::rendered_panel(w.messages, w.runs.render).exportEnabled;
}

void LoadPart::cmdLOAD_Click() {
  // While a run is active the button asks whether to stop it: the load
  // command's own questions, asked from inside the run's wait.
  const pipeline::RunFlags& f = run_flags();
  if (f.load_run_active || f.render_or_load_active) {
    load_click();
    return;
  }
  {
    ReentryGuard guard(loadBusy_);
    if (!guard) return;
    load_click();
  }
  show_run_ended();
}

// The viewer waits for its end with the message loop running: it never
// opens inside a run's wait.
void LoadPart::cmdSHOW_RENDERED_Click() {
  if (run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (guard) pipeline::show_rendered(owner_.env(), owner_.state().overlay.OverlayFolder);
}

void LoadPart::show_rendered_list() {
  lstRENDERED->clear();
  labUSED->clear();
  pipeline::check_render_result(owner_);
  const pipeline::RenderedPanel panel = pipeline::rendered_panel(owner_.state().messages, owner_.state().runs.render);
  lstRENDERED->addItems(panel.lines);
  for (int row = 0; row < lstRENDERED->count(); ++row) {
    lstRENDERED->item(row)->setToolTip(lstRENDERED->item(row)->text());
  }
  if (panel.memoryVisible) {
    labUSED->setText(panel.memoryText);
    labUSED->setStyleSheet(rgb_style(panel.memoryWarning ? kWarningTextRgb : kOkTextRgb));
  }
  labUSED->setVisible(panel.memoryVisible);
  // cmdEXPORT_USB follows the same result by itself (the packages part).
  // While a run works on the overlay's files it stays off: the run's end
  // enables it (show_run_ended).
  cmdSHOW_RENDERED->setEnabled(panel.exportEnabled && !run_active());
  txtDONE->setText(QStringLiteral("-"));
}

// ---- Load summary ----

void LoadPart::show_load_results() {
  const LoadSummary s = load_summary(owner_.state());
  owner_.change(workspace::Aspect::kResults, [&](workspace::Workspace& w) { w.results.ResultSummary = s.text; });
  txtDONE->setText(s.done);
  chkTOFAILED->setChecked(false);
  chkTOFAILED->setVisible(s.toFailed);
}

void LoadPart::cmdINFO_LOADED_Click() {
  ReentryGuard guard(dialogBusy_);
  if (guard)
    show_info_small(&window_, {workspace::MSG(owner_.state().messages, workspace::msg::kLoadedDeviceStatus),
                               owner_.state().results.ResultSummary, kInfoSeconds});
}

void LoadPart::show_link_display(const devices::LinkDisplay& display) {
  cmdINFO_LOADED->setVisible(display.infoButtonsShown);
  linkLoadEnabled_ = display.loadEnabled;
  // A load run keeps cmdLOAD enabled for its stop questions.
  const pipeline::RunFlags& f = run_flags();
  cmdLOAD->setEnabled(display.loadEnabled || f.load_run_active || f.render_or_load_active);
}

LoadPart* load_part(frmMAIN& window) {
  return window.findChild<LoadPart*>(QStringLiteral("LoadPart"), Qt::FindDirectChildrenOnly);
}

void follow_earlier_parts(LoadPart& load, DevicesPart* devices, TreePart* tree) {
  if (devices != nullptr) {
    QObject::connect(devices, &DevicesPart::link_display_changed, &load, &LoadPart::show_link_display);
    load.show_link_display(devices->online_link().display());
  }
  if (tree == nullptr) return;
  // The tree's overlay panel and binding come with the rendered list and
  // the load summary.
  QObject::connect(tree, &TreePart::load_results_wanted, &load, &LoadPart::show_load_results);
  QObject::connect(tree, &TreePart::overlay_panel_shown, &load, [&load] {
    load.show_rendered_list();
    load.show_load_results();
  });
}

}  // namespace mainwindow
