// The main window's start-up: the start-up of the whole program. A step
// that fails is passed over and the next one runs.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "common/placement.h"
#include "platform/paths.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/branding.h"
#include "setup/mainwindow/main_timers.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/quillo_part.h"
#include "setup/mainwindow/work_modes.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/command_line.h"
#include "setup/workspace/languages.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/quillo_file.h"
#include "setup/workspace/startup_settings.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"
#include "setup/workspace/video_modes.h"
#include "setup/workspace/widgets/frm_preparing.h"
#include "setup/workspace/widgets/language_widgets.h"
#include "setup/workspace/workspace_folders.h"

namespace mainwindow {

namespace {

// How long a second start waits for the running program's answer.
constexpr int kAskRunningProgramMs = 3000;

// Runs one start-up step; a step that fails leaves its effect missing.
template <typename Step>
void step(Step&& s) {
  try {
    s();
  } catch (const std::exception&) {
  }
}

// A picture whatever its file's extension says; null when it cannot be read.
QPixmap read_picture(const QString& path) {
  if (path.isEmpty()) return QPixmap();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return QPixmap::fromImage(reader.read());
}

}  // namespace

// The program of the same user that runs already shows its window; the
// error output says which of the two happened (from the English texts: no
// language is read yet).
void frmMAIN::tell_the_running_program() {
  const bool shown = InstanceLock::ask_holder_to_show(kAskRunningProgramMs);
  const QString text =
      workspace::default_msg(shown ? workspace::msg::kAlreadyRunningShown : workspace::msg::kAlreadyRunning);
  std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

bool frmMAIN::Form_Load() {
  if (loaded_) return true;
  const QString missing = parts_.missing();
  if (!missing.isEmpty()) throw std::logic_error("ZEB-Setup cannot start without its parts: " + missing.toStdString());
  cmdTONGUE->hide();
  if (!instance_.acquire()) {
    tell_the_running_program();
    return false;
  }
  loaded_ = true;
  // The timers that start enabled run from here on.
  for (int i = 0; i < kMainTimerCount; ++i)
    if (kMainTimers[i].enabledAtDesign) findChild<QTimer*>(QString::fromLatin1(kMainTimers[i].name))->start();

  QString imageLibraryVersion;
  QString imageLibraryError;
  const bool imageLibraryFound = image_library_version(imageLibraryVersion, imageLibraryError);

  step([this] { startup_private_state(); });
  step([this] { startup_tables(); });
  step([this] { workspace::parse_command_line(owner_); });
  // The image library's message waits for the operator: never in an
  // unattended start.
  if (!imageLibraryFound && owner_.state().options.Unattended == workspace::UnattendedCode::kInteractive)
    owner_.services().inform(imageLibraryError, windowTitle());
  // The packages part hides its cmdIMPORT_AUTO the same way.
  if (!owner_.state().options.ImportAutoAllowed) chkIMPORT_AUTO_ENABLE->hide();
  step([this] { workspace::restore_settings_ini(owner_); });
  step([this] {
    workspace::restore_special_settings_ini(owner_, platform::join_path(owner_.state().env.programFolder,
                                                                        QStringLiteral("special_settings.ini")));
  });
  // A start-up file that is not the program's own is kept aside before the
  // shutdown saves over it.
  step([this] { workspace::keep_foreign_startup_ini(owner_); });
  step([this] { workspace::restore_startup_ini(owner_); });
  step([this] { startup_languages(); });
  step([this] {
    workspace::restore_tv_resolutions_ini(owner_);
    workspace::restore_machines_ini(owner_);
  });
  step([this] { startup_quillo_layout(); });
  step([this] { workspace::prepare_workspace_folders(owner_); });
  // The remembered place, moved onto the screens as they are now.
  step([this] {
    owner_.change(workspace::Aspect::kStartup, [this](workspace::Workspace& w) {
      common::PlaceFormOnScreen(*this, this, w.startup.MainX, w.startup.MainY);
    });
  });
  step([this] { startup_texts(); });
  step([this] { startup_branding(); });
  step([this] { parts_.scheduling->keep_event_play_caption(); });
  owner_.announce(workspace::Aspect::kEverything);

  if (owner_.state().startup.StartupFileMissing) {
    step([this] {
      workspace::frmPREPARING preparing(owner_, this);
      preparing.exec();
    });
  }
  step([this] { startup_control_boxes(); });
  step([this] { parts_.load->init_lanes(); });
  step([this] {
    parts_.pipeline->run_typeready(owner_.state().settings.RootFolder);
    workspace::scan_templates(owner_);
  });
  step([this] { parts_.tree->fill_tree(QString()); });
  step([this] {
    // The tree part's caption of the bound machines (a window without the
    // part has none).
    if (QWidget* caption = findChild<QWidget*>(QStringLiteral("labMACHINEPROPERTIES"))) caption->show();
    parts_.scheduling->set_schedule_switch(owner_.state().startup.SchedulingEnabled);
    timer_CONTROL->start();
    parts_.control->start_control_server();
  });
  step([this] { startup_initial_mode(); });
  startupDone_ = true;
  owner_.announce(workspace::Aspect::kEverything);
  return true;
}

void frmMAIN::startup_private_state() {
  parts_.scheduling->init_event_table();
  main_.change(MainWindowAspect::kFlags, [](MainWindowState& m) { m.BindingsChanged = false; });
  owner_.change(workspace::Aspect::kEverything, [](workspace::Workspace& w) {
    w.options.Unattended = workspace::UnattendedCode::kInteractive;
    w.overlay.OverlayFolder.clear();
  });
  parts_.devices->stop_online_link();
}

void frmMAIN::startup_tables() {
  owner_.change(workspace::Aspect::kEverything, [](workspace::Workspace& w) {
    w.machines.KXmachs.clear();
    w.machines.BoundMachines.clear();
    w.settings.ProductDescriptionFiles.clear();
    w.programmes.Programmes.clear();
    w.programmes.ProgrammesSaved.clear();
    w.FrameSets.clear();
    w.fields.OverlayFields.clear();
  });
  parts_.pipeline->init_field_table();
}

void frmMAIN::startup_languages() {
  workspace::list_languages(owner_);
  comboLANG->clear();
  comboLANG->addItems(workspace::language_combo_entries(owner_.state().language));
  comboLANG->setCurrentIndex(workspace::language_combo_selection(owner_.state()));
  workspace::apply_language(owner_, this);
}

void frmMAIN::startup_quillo_layout() {
  if (!owner_.state().options.QuilloMode) return;
  workspace::restore_quillo_ini(owner_);
  arrange_quillo_layout(*this);
}

void frmMAIN::startup_texts() {
  setWindowTitle(workspace::MSG(owner_.state().messages, workspace::msg::kVersion));
  txtABOUT->setText(workspace::MSG(owner_.state().messages, workspace::msg::kVersion));
  labWARNING->setText(workspace::MSG(owner_.state().messages, workspace::msg::kAbout));
}

void frmMAIN::startup_branding() {
  const BrandFiles files = brand_files(owner_.state());
  imgBRAND1->clear();
  const QPixmap logo = read_picture(files.logo);
  if (!logo.isNull())
    imgBRAND1->setPixmap(logo.scaled(imgBRAND1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  if (!files.urlCaption.isEmpty()) labURL->setText(files.urlCaption);
  labGENERAL->setText(caption_with_file(labGENERAL->text(), files.infoFile));
  txtINFOTEXT->setPlainText(read_display_text(files.infoFile));
  labEULA->setText(caption_with_file(labEULA->text(), files.eulaFile));
  txtEULA->setPlainText(read_display_text(files.eulaFile));
}

void frmMAIN::startup_control_boxes() {
  const workspace::Workspace& w = owner_.state();
  parts_.control->show_control_boxes();
  owner_.change(workspace::Aspect::kAppState, [](workspace::Workspace& s) {
    s.control.PeerAddress.clear();
    s.control.DataArrivals = 0;
    s.control.AppState = workspace::AppStateCode::kReady;
  });
  chkIMPORT_AUTO_ENABLE->setChecked(w.startup.ImportAutoEnabled);
  txtIMPORT_AUTO_STATE->setText(import_auto_state_text(owner_.state()));
}

void frmMAIN::startup_initial_mode() {
  const WorkMode mode = initial_mode(owner_.state());
  set_mode(mode);
  if (mode == WorkMode::kScheduling) {
    parts_.scheduling->set_schedule_switch(true);
    parts_.scheduling->schedule_switch_click();
  }
}

}  // namespace mainwindow
