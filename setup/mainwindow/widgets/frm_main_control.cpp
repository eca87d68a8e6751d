// The main window's external control: the server on the window's timers,
// the window's handlers behind the commands, the status label and the
// settings window.

#include "setup/mainwindow/widgets/frm_main_control.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "platform/paths.h"
#include "setup/devices/programme_selection.h"
#include "setup/control/control_host.h"
#include "setup/control/widgets/frm_setup_ext_control.h"
#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/part_widgets.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

// load_overlay is given only the owner, so the folder has to be in the state before it runs. The
// frames are shown, the programme list filled and the panels drawn after it, since they are to
// show the overlay just read and not the one before.
void open_overlay_folder(frmMAIN& window, DeviceOps& devices, const QString& folder) {
  window.state_owner().change(workspace::Aspect::kOverlay, [&folder](workspace::Workspace& w) {
    w.overlay.OverlayFolder = platform::withTrailingSeparator(folder);
  });
  workspace::load_overlay(window.state_owner());
  window.show_overlay_frames(true);
  window.programme_selection().fill_program_list();
  window.show_overlay_properties();
  // In the Scheduling and Setup modes the overlay is opened all the same, but no device link is
  // started for it.
  if (window.state_owner().state().main.Mode == workspace::kModeOverlays) devices.start_online_link();
}

// What the commands ask of the window, carried out by its own handlers.
class ControlPart::MainControlHost : public control::ControlHost {
 public:
  // parts_ is the host's own copy, so the caller's Parts object need not outlive this constructor.
  // The window is held by reference and has to.
  MainControlHost(frmMAIN& w, const ControlPart::Parts& parts) : w_(w), parts_(parts) {}

  // The tree's overlay node of the folder. A window whose tree holds no
  // node at all (its tree is not in place) opens the folder itself.
  bool selectOverlayNode(const QString& relativeFolder) override {
    // There are three outcomes: the tree finds the node and selects it (true), the tree has nodes
    // but not this one (false, nothing opened), or the tree is empty and the folder is opened
    // without it (true).
    if (parts_.tree.select_tree_overlay(relativeFolder)) return true;
    if (w_.TreeView1->topLevelItemCount() > 0) return false;
    // The two paths are joined with nothing between them, so LabelsFolder has to end in a
    // separator. A folder sent as "Shop\Milk" is appended as "Shop/Milk".
    open_overlay_folder(w_, parts_.devices,
                        w_.state_owner().state().settings.LabelsFolder +
                            QString(relativeFolder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return true;
  }
  void fieldsEdited() override { parts_.fields.fields_edited(); }
  bool saveSettings() override { return parts_.fields.save_items(); }
  // The bound machines' labels follow the owner's kMachines by themselves.
  void bindingSaved() override {
    // The window follows the new binding first, so that is done by the time the kMachines change
    // is announced.
    w_.follow_binding();
    w_.state_owner().change(workspace::Aspect::kMachines, [](workspace::Workspace& w) { w.main.BindingsChanged = true; });
  }
  // chkPLAYAFTER follows the owner's kStartup.
  void setPlayAfterLoad(bool on) override {
    w_.state_owner().change(workspace::Aspect::kStartup, [on](workspace::Workspace& s) { s.startup.PlayAfterLoad = on; });
  }
  bool programmeRequest(int32_t n, bool next) override { return w_.programme_selection().controller_program(n, next); }

  // Render and load go through the click handlers of the window's own buttons, so a command meets
  // the same checks as an operator's click.
  void runRender() override { w_.cmdREBUILDLABEL_Click(); }
  void runLoad() override { w_.cmdLOAD_Click(); }
  bool runActive() override { return w_.run_active(); }
  // The stop flag and the progress are those of the window's run_flags, not copies: what a command
  // sets here is what the window's own runs read.
  bool stopFlag() override { return w_.run_flags().stop_flag; }
  int32_t progressPercent() override { return w_.run_flags().progress_percent; }
  void setProgressPercent(int32_t percent) override { w_.run_flags().progress_percent = percent; }

 private:
  frmMAIN& w_;
  ControlPart::Parts parts_;
};

// The server keeps working on *host_, so host_ is declared before server_ in the class: it is
// built first and destroyed last. Swapping the two members would hand the server a null host.
ControlPart::ControlPart(frmMAIN& window, workspace::StateOwner& owner, const Parts& parts)
    : QObject(&window),
      window_(window),
      owner_(owner),
      host_(std::make_unique<MainControlHost>(window, parts)),
      server_(std::make_unique<control::ControlServer>(owner, *host_)) {
  setObjectName(QStringLiteral("ControlPart"));
  // The timers stay the window's; the server only borrows them.
  server_->useTimers(*window.timer_CONTROL, *window.timer_CONTROL_GO);
  connect(server_.get(), &control::ControlServer::statusChanged, this,
          [this](const QString& text) { window_.txtCONTOL_STATE->setText(text); });
  cmdSETUP_EXT_CONTROL = make_button(window.frameSETUP_CONTROL, "cmdSETUP_EXT_CONTROL",
                                     QStringLiteral("Setup External control..."), 240, 780, 3900, 480);
  place_before(window.txtCONTOL_STATE, {cmdSETUP_EXT_CONTROL});
  connect(cmdSETUP_EXT_CONTROL, &QPushButton::clicked, this, [this] { cmdSETUP_EXT_CONTROL_Click(); });
}

// Defined here and not in the header, because the unique_ptr can delete MainControlHost only where
// that class is complete.
ControlPart::~ControlPart() = default;

control::ControlHost& ControlPart::host() { return *host_; }

// The modal window runs its own message loop, so a second click can arrive while it is open. The
// guard then tests false and the click does nothing.
void ControlPart::cmdSETUP_EXT_CONTROL_Click() {
  ReentryGuard guard(dialogBusy_);
  if (guard) control::show_setup_ext_control(owner_, &window_);
}

// Starting takes the same step as a tick of timer_CONTROL, so the first step does not wait for the
// timer's interval.
void ControlPart::start_control_server() { server_->step(); }
void ControlPart::control_tick() { server_->step(); }
void ControlPart::control_go_tick() { server_->goStep(); }

// The lookup needs the object name set in the constructor; changing one without the other makes
// this return nullptr.
ControlPart* control_part(frmMAIN& window) {
  return window.findChild<ControlPart*>(QStringLiteral("ControlPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
