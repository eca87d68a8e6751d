// The main window's external control: the server on the window's timers,
// the window's handlers behind the commands, the status label and the
// settings window.

#include "setup/mainwindow/widgets/control_part.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "platform/paths.h"
#include "setup/control/control_host.h"
#include "setup/control/widgets/frm_setup_ext_control.h"
#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/startup_logic.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/load_part.h"
#include "setup/mainwindow/widgets/part_widgets.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

using forms::make_button;
using forms::make_check;
using forms::make_label;
using forms::ReentryGuard;

// The order matters: load_overlay takes no folder of its own, so the state must name the new one
// before it runs. The panels and the programme list come after it, since they show the overlay
// that was just read.
void open_overlay_folder(frmMAIN& window, DeviceOps& devices, const QString& folder) {
  window.state_owner().change(workspace::Aspect::kOverlay, [&folder](workspace::Workspace& w) {
    w.overlay.OverlayFolder = platform::with_trailing_separator(folder);
  });
  workspace::load_overlay(window.state_owner(), window.render_service());
  window.show_overlay_frames(true);
  devices.fill_programme_list();
  window.show_overlay_properties();
  // In any other mode the overlay is still loaded and shown, but the link is not started from
  // here.
  if (window.main_state().state().Mode == WorkMode::kOverlays) devices.start_online_link();
}

// What the commands ask of the window, carried out by its own handlers.
class ControlPart::MainControlHost : public control::ControlHost {
 public:
  MainControlHost(frmMAIN& w, const ControlPart::Parts& parts) : window_(w), parts_(parts) {}

  // The tree's overlay node of the folder. A window whose tree holds no
  // node at all (its tree is not in place) opens the folder itself.
  bool select_overlay_node(const QString& relativeFolder) override {
    if (parts_.tree.select_tree_overlay(relativeFolder)) return true;
    const auto* tree = window_.findChild<const QTreeWidget*>(QStringLiteral("TreeView1"));
    // A tree that holds nodes has the last word: a folder it does not find is refused with false.
    // Only a missing or empty tree lets the folder be opened directly.
    if (tree != nullptr && tree->topLevelItemCount() > 0) return false;
    // The two parts are joined without a separator, so LabelsFolder must already end in one:
    // "labels/" and "a\b" give "labels/a/b", and open_overlay_folder adds the final "/".
    open_overlay_folder(window_, parts_.devices,
                        window_.state_owner().state().settings.LabelsFolder +
                            QString(relativeFolder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return true;
  }
  void fields_edited() override { parts_.fields.fields_edited(); }
  bool save_settings() override { return parts_.fields.save_items(); }
  // The bound machines' labels follow the owner's kMachines by themselves.
  void binding_saved() override {
    parts_.tree.follow_binding();
    window_.main_state().change(MainWindowAspect::kFlags, [](MainWindowState& m) { m.BindingsChanged = true; });
  }
  // chkPLAYAFTER follows the owner's kStartup.
  void set_play_after_load(bool on) override {
    window_.state_owner().change(workspace::Aspect::kStartup,
                                 [on](workspace::Workspace& s) { s.startup.PlayAfterLoad = on; });
  }
  bool programme_request(int32_t n, bool next) override { return parts_.devices.controller_programme(n, next); }
  const devices::DeviceLinkState& device_link() override { return parts_.devices.link_state(); }

  // The controller's render and load go through the buttons' own click handlers, so whatever those
  // check applies here as well.
  void run_render() override { parts_.load.cmdREBUILDLABEL_Click(); }
  void run_load() override { parts_.load.cmdLOAD_Click(); }
  bool run_active() override { return parts_.load.run_active(); }
  bool stop_flag() override { return parts_.load.run_flags().stop_flag; }
  int32_t progress_percent() override { return parts_.load.run_flags().progress_percent; }
  // Written into the load part's own flags, where progress_percent reads it back; this class keeps
  // no copy.
  void set_progress_percent(int32_t percent) override { parts_.load.run_flags().progress_percent = percent; }

 private:
  frmMAIN& window_;
  // Copying Parts copies references only, so the parts themselves must live as long as this host.
  ControlPart::Parts parts_;
};

// host_ is declared before server_ in the class, and the server is given *host_. The host
// therefore exists when the server is built, and on destruction the server goes first. Swapping
// the two members would break both.
ControlPart::ControlPart(frmMAIN& window, workspace::StateOwner& owner, const Parts& parts)
    : QObject(&window),
      window_(window),
      owner_(owner),
      host_(std::make_unique<MainControlHost>(window, parts)),
      server_(std::make_unique<control::ControlServer>(owner, *host_)) {
  // control_part() finds this part by this name among the window's direct children, so the name
  // and the parent have to stay as they are.
  setObjectName(QStringLiteral("ControlPart"));
  // The timers belong to the window and are dereferenced here, so the window must have created
  // them before it builds this part.
  server_->use_timers(*window.timer_CONTROL, *window.timer_CONTROL_GO);
  QWidget* frame = window.frameSETUP_CONTROL;
  chkCONTROL_ENABLE = make_check(frame, "chkCONTROL_ENABLE", QStringLiteral("Enable external application control"), 240,
                                 420, 5640, 300);
  chkCONTROL_ENABLE->setToolTip(
      QStringLiteral("This application may get controlled by an external controller. See "
                     "ZEB-Setup-ExternalControl.pdf for details."));
  cmdSETUP_EXT_CONTROL =
      make_button(frame, "cmdSETUP_EXT_CONTROL", QStringLiteral("Setup External control..."), 240, 780, 3900, 480);
  txtCONTOL_STATE = make_label(frame, "txtCONTOL_STATE", QString(), 240, 1380, 5640, 900);
  place_before(window.frameSETUP_IMPORT, {chkCONTROL_ENABLE, cmdSETUP_EXT_CONTROL, txtCONTOL_STATE});
  connect(server_.get(), &control::ControlServer::statusChanged, this,
          [this](const QString& text) { txtCONTOL_STATE->setText(text); });
  // clicked is emitted for the operator's clicks but not for setChecked, so the box can follow the
  // state below without writing the setting back.
  connect(chkCONTROL_ENABLE, &QCheckBox::clicked, this, [this] { chkCONTROL_ENABLE_Click(); });
  // The switch shows the start-up setting, whoever changed it.
  connect(&owner, &workspace::StateOwner::changed, this, [this](workspace::Aspect aspect) {
    if (aspect == workspace::Aspect::kStartup || aspect == workspace::Aspect::kEverything)
      chkCONTROL_ENABLE->setChecked(owner_.state().startup.ControlEnabled);
  });
  connect(cmdSETUP_EXT_CONTROL, &QPushButton::clicked, this, [this] { cmdSETUP_EXT_CONTROL_Click(); });
}

// Defined here because the unique_ptr needs the complete MainControlHost to delete it, and the
// header only declares that class.
ControlPart::~ControlPart() = default;

control::ControlHost& ControlPart::host() { return *host_; }

void ControlPart::chkCONTROL_ENABLE_Click() {
  // The box has already flipped when clicked arrives, so this is the new value. The change comes
  // back through the owner's signal and sets the box to what it already shows.
  const bool on = chkCONTROL_ENABLE->isChecked();
  owner_.change(workspace::Aspect::kStartup, [on](workspace::Workspace& w) { w.startup.ControlEnabled = on; });
}

// The switch follows the owner's kStartup by itself.
void ControlPart::show_control_boxes() { txtCONTOL_STATE->setText(control_state_text(owner_.state())); }

void ControlPart::cmdSETUP_EXT_CONTROL_Click() {
  // The flag is this part's own: a second click while the settings window is open ends here.
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  control::show_setup_ext_control(owner_, &window_);
  // A port changed in the window is the one the server listens on.
  server_->take_port_setting();
}

// Starting is just an early step: start_control_server and the timer's tick do the same thing, and
// the server looks at the switch's setting as it steps.
void ControlPart::start_control_server() { server_->step(); }
void ControlPart::control_tick() { server_->step(); }
void ControlPart::control_go_tick() { server_->go_step(); }

ControlPart* control_part(frmMAIN& window) {
  return window.findChild<ControlPart*>(QStringLiteral("ControlPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
