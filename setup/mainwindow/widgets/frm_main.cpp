// The main window's handlers: work modes, control locking, the clock,
// branding and the Setup & About switches; the shutdown.

#include "setup/mainwindow/widgets/frm_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/mainwindow/branding.h"
#include "setup/mainwindow/clock_texts.h"
#include "setup/mainwindow/work_modes.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/languages.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/startup_settings.h"
#include "setup/workspace/state.h"

namespace mainwindow {

using forms::ClickLabel;
using forms::kTwipsPerPixel;
using forms::ReentryGuard;
using forms::set_background;
using forms::show_about;

void frmMAIN::connect_handlers() {
  btnSELECT->onClick = [this] { btnSELECT_Click(); };
  btnBATCH->onClick = [this] { btnBATCH_Click(); };
  btnSETUP->onClick = [this] { btnSETUP_Click(); };
  // The labels run the click handler of the button beside them.
  labSELECT->onClick = [this] { btnSELECT_Click(); };
  labBATCH->onClick = [this] { btnBATCH_Click(); };
  labSETUP->onClick = [this] { btnSETUP_Click(); };
  labURL->onClick = [this] { labURL_Click(); };
  imgBRAND1->onClick = [this] { imgBRAND1_Click(); };

  connect(chkIMPORT_AUTO_ENABLE, &QCheckBox::clicked, this, [this] { chkIMPORT_AUTO_ENABLE_Click(); });
  connect(cmdMANAG_MACH, &QPushButton::clicked, this, [this] { cmdMANAG_MACH_Click(); });
  connect(comboLANG, QOverload<int>::of(&QComboBox::activated), this, [this] { comboLANG_Click(); });
  // The mode frames and buttons show the work mode (also after a reset).
  main_.follow(this, [this](MainWindowAspect aspect) {
    if (aspect == MainWindowAspect::kWorkMode) show_mode(main_.state().Mode);
  });
  connect(&owner_, &workspace::StateOwner::changed, this, [this](workspace::Aspect aspect) {
    if (aspect == workspace::Aspect::kEverything) show_mode(main_.state().Mode);
  });

  // The window's own clock (also the machine-list run's start).
  connect(Timer_time, &QTimer::timeout, this, [this] { Timer_time_Timer(); });
  // A second start of the program (also while a wait lets the message loop
  // run: it only moves windows).
  connect(&instance_, &InstanceLock::show_wanted, this, [this] { bring_to_front(); });
}

// Before the window shows (its start-up runs), only a modal window of the
// start-up is there to come to the front.
void frmMAIN::bring_to_front() {
  if (ended_) return;
  if (isVisible()) {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
  }
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal != this) {
    modal->raise();
    modal->activateWindow();
  }
}

void frmMAIN::set_parts(const MainParts& parts) {
  const QString missing = parts.missing();
  if (!missing.isEmpty()) throw std::invalid_argument("ZEB-Setup's main window lacks parts: " + missing.toStdString());
  if (parts_.missing().isEmpty()) throw std::logic_error("ZEB-Setup's main window has its parts already");
  parts_ = parts;
  connect_timer_ticks();
}

// Every timer's tick straight to its part, each guarded against a tick of
// its own timer that a wait inside it lets through. timer_ONLINE and
// Timer_autorepeat keep the states they are built with; the device link and the
// auto-repeat step on their own timers.
void frmMAIN::connect_timer_ticks() {
  const auto guarded = [this](QTimer* timer, int slot, std::function<void()> tick) {
    connect(timer, &QTimer::timeout, this, [this, slot, tick] {
      ReentryGuard guard(timerBusy_[slot]);
      if (guard) tick();
    });
  };
  ControlOps* control = parts_.control;
  SchedulingOps* scheduling = parts_.scheduling;
  LoadOps* load = parts_.load;
  guarded(timer_CONTROL, 1, [control] { control->control_tick(); });
  guarded(timer_CONTROL_GO, 2, [control] { control->control_go_tick(); });
  guarded(timerSCHEDULE, 4, [scheduling] { scheduling->schedule_tick(); });
  guarded(Timer_PARALLEL, 5, [load] { load->lane_tick(1); });
  guarded(Timer_PARALLEL2, 6, [load] { load->lane_tick(2); });
  guarded(Timer_PARALLEL3, 7, [load] { load->lane_tick(3); });
  guarded(Timer_PARALLEL_PLAN, 8, [scheduling] { scheduling->plan_tick(); });
}

// ---- Work modes ----

void frmMAIN::set_mode(WorkMode mode) {
  if (main_.state().Mode == WorkMode::kScheduling && !parts_.scheduling->leave_scheduling()) return;
  // The frame and the buttons follow the window state's kWorkMode (show_mode).
  main_.change(MainWindowAspect::kWorkMode, [mode](MainWindowState& m) { m.Mode = mode; });

  switch (mode) {
    case WorkMode::kOverlays:
      parts_.tree->select_current_node();
      // The tree part's tree (a window without one has none).
      if (QWidget* tree = findChild<QWidget*>(QStringLiteral("TreeView1"))) tree->setFocus();
      if (parts_.tree->current_node_is_overlay()) parts_.devices->start_online_link();
      break;
    case WorkMode::kScheduling:
      main_.change(MainWindowAspect::kFlags, [](MainWindowState& m) { m.BindingsChanged = false; });
      parts_.scheduling->schedule_switch_click();
      parts_.devices->stop_online_link();
      break;
    case WorkMode::kSetup: parts_.devices->stop_online_link(); break;
    default: break;
  }
  // Every switch while an overlay is open saves its settings.
  if (parts_.fields->save_items_enabled() && !parts_.fields->save_items())
    workspace::report_unwritten_files(owner_, parts_.fields->unwritten_files());
}

void frmMAIN::show_mode(WorkMode mode) {
  QWidget* frames[3] = {frameSELECT, frameBATCH, frameSETUP};
  for (int i = 0; i < 3; ++i)
    if (kModeControls[i].mode == mode) stackMODES->setCurrentWidget(frames[i]);
  set_mode_pictures(mode);
}

void frmMAIN::set_mode_pictures(WorkMode mode) {
  ClickLabel* buttons[3] = {btnSELECT, btnBATCH, btnSETUP};
  for (ClickLabel* b : buttons) set_background(b, kModeNormalRgb);
  for (int i = 0; i < 3; ++i) {
    const bool current = kModeControls[i].mode == mode;
    if (current) set_background(buttons[i], kModeHighlightRgb);
    buttons[i]->setFrameShadow(current ? QFrame::Sunken : QFrame::Raised);
  }
}

void frmMAIN::btnSELECT_Click() { set_mode(WorkMode::kOverlays); }
void frmMAIN::btnBATCH_Click() { set_mode(WorkMode::kScheduling); }
void frmMAIN::btnSETUP_Click() { set_mode(WorkMode::kSetup); }

void frmMAIN::enable_main_controls(bool enable) {
  for (const QString& name : main_control_names()) {
    if (QWidget* w = findChild<QWidget*>(name)) w->setEnabled(main_control_enabled(owner_.state(), name, enable));
  }
}

// The frames of the parts that build them too (a window without such a part
// has none).
void frmMAIN::show_overlay_frames(bool visible) {
  for (const char* name : {"framePROPERTIES", "frameITEMSET", "framePLAY", "frameLOAD"}) {
    if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(visible);
  }
}

// ---- Clock ----

void frmMAIN::Timer_time_Timer() {
  ReentryGuard guard(clockBusy_);
  if (!guard) return;
  // The machine-list run waits for the end of the start-up (whose waits and
  // first-run window let the clock tick).
  if (!owner_.state().options.MachinesFileRun.isEmpty()) {
    if (startupDone_) machine_list_tick();
    return;
  }
  const ClockTexts texts = clock_texts(owner_.state().env.now(), QLocale::system());
  if (labCURRTIME1->text() != texts.date) labCURRTIME1->setText(texts.date);
  if (labCURRTIME2->text() != texts.weekday) labCURRTIME2->setText(texts.weekday);
  labCURRTIME3->setText(texts.time);

  if (main_.state().Mode == WorkMode::kScheduling && main_.state().BindingsChanged) {
    parts_.scheduling->show_event_overlays();
    main_.change(MainWindowAspect::kFlags, [](MainWindowState& m) { m.BindingsChanged = false; });
  }
  parts_.devices->show_current_programme();
}

void frmMAIN::machine_list_tick() {
  if (machineRunDone_) return;
  machineRunDone_ = true;
  Timer_time->stop();
  machine_list_run(owner_, [this] { parts_.devices->show_machine_wizard(); });
  close();
}

// ---- Branding ----

void frmMAIN::labURL_Click() { QDesktopServices::openUrl(QUrl(brand_web_address(owner_.state().settings.Brand))); }

void frmMAIN::imgBRAND1_Click() {
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  show_about(this, owner_.state().language,
             {folder_info_title(owner_.state()), app_comments(owner_.state()), folder_info_body(owner_.state()), 30});
}

// ---- Setup & About ----

void frmMAIN::chkIMPORT_AUTO_ENABLE_Click() {
  owner_.change(workspace::Aspect::kStartup,
                [this](workspace::Workspace& w) { w.startup.ImportAutoEnabled = chkIMPORT_AUTO_ENABLE->isChecked(); });
}

void frmMAIN::comboLANG_Click() {
  workspace::comboLANG_Click(owner_, comboLANG->currentText());
  owner_.announce(workspace::Aspect::kStartup);
}

// ---- Shutdown ----

bool frmMAIN::Form_Unload() {
  // A text still in its box counts as typed.
  parts_.fields->commit_field_edit();
  if (!confirm_close(owner_, parts_.fields->settings_unsaved() || parts_.scheduling->event_unsaved() ||
                                 main_.state().MachineListUnsaved)) {
    return false;
  }
  const QPoint topLeft = frameGeometry().topLeft();
  owner_.change(workspace::Aspect::kStartup, [topLeft](workspace::Workspace& w) {
    w.startup.MainX = topLeft.x() * kTwipsPerPixel;
    w.startup.MainY = topLeft.y() * kTwipsPerPixel;
  });
  // The program ends all the same: a box says what was not kept.
  if (!workspace::save_startup_ini(owner_))
    workspace::report_unwritten_files(owner_, {workspace::startup_ini_path(owner_.state().settings)});
  return true;
}

void frmMAIN::end_program() {
  if (ended_) return;
  ended_ = true;
  if (parts_.devices != nullptr) parts_.devices->stop_online_link();
  for (QTimer* t : findChildren<QTimer*>()) t->stop();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->close();
  instance_.release();
  owner_.services().end_program();
}

void frmMAIN::closeEvent(QCloseEvent* event) {
  if (ended_) {
    event->accept();
    return;
  }
  if (!Form_Unload()) {
    event->ignore();
    return;
  }
  event->accept();
  end_program();
}

}  // namespace mainwindow
