/*
 * Opens the package windows, each as a local object that lives for one modal exec(). Every open_
 * function ends in show_package_window(), which refuses a second window, marks the user as active,
 * runs the window and lets a callback read its result before it is destroyed. Only the wizard uses
 * that callback, to report whether an import was started.
 */
#include "setup/packages/widgets/open_package_windows.h"

#include <functional>

#include "setup/packages/widgets/frm_export_import_wizard.h"
#include "setup/packages/widgets/frm_export_usb.h"
#include "setup/packages/widgets/frm_setup_import_auto.h"
#include "setup/templates/user_active.h"
#include "setup/workspace/owner.h"

namespace packages {

namespace {

// One package window at a time: a call while one is open returns at once.
bool g_windowOpen = false;

// Holds g_windowOpen for the life of a scope, so the flag is released on every way out, an
// exception included.
class OpenWindow {
 public:
  // Reads the flag before setting it: the first guard gets false, and one made while that guard
  // lives gets true and is refused.
  OpenWindow() : refused_(g_windowOpen) { g_windowOpen = true; }
  ~OpenWindow() {
    // A refused guard leaves the flag alone. Clearing it would let a further window open while the
    // first is still shown.
    if (!refused_) g_windowOpen = false;
  }
  OpenWindow(const OpenWindow&) = delete;
  OpenWindow& operator=(const OpenWindow&) = delete;
  bool refused() const { return refused_; }

 private:
  bool refused_;
};

// Shows the window made with `services` (none: its own; the wizard's state
// first) modally; false when another package window is open.
template <typename Window, typename... Services>
bool show_package_window(QWidget* parent, workspace::StateOwner& owner, const std::function<void(Window&)>& shown,
                         Services&... services) {
  // The order of these locals matters. They are destroyed in reverse, so the window goes first,
  // then the active scope, and the flag is released last. A refused call returns before it touches
  // the state.
  const OpenWindow open;
  if (open.refused()) return false;
  const templates::UserActiveScope active(owner);
  Window window(parent, owner, services...);
  window.exec();
  // Runs after the window has closed but while the object still exists, the last moment to ask it
  // for results. An empty function is skipped.
  if (shown) shown(window);
  return true;
}

// Stays false when the window was refused, as the callback then never runs.
bool import_started(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages, PackageServices* services) {
  bool started = false;
  // Spelled out as a std::function because the template deduces its Window type from this
  // argument, which it can't do from a bare lambda.
  const std::function<void(frmEXPORT_IMPORT_WIZARD&)> shown = [&started](frmEXPORT_IMPORT_WIZARD& w) {
    started = w.wizard().import_started();
  };
  // The number of arguments selects the wizard's constructor, so the two cases need separate
  // calls.
  if (services != nullptr) {
    show_package_window(parent, owner, shown, packages, *services);
  } else {
    show_package_window(parent, owner, shown, packages);
  }
  return started;
}

}  // namespace

bool open_export_import_wizard(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages) {
  return import_started(parent, owner, packages, nullptr);
}

bool open_export_import_wizard(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages,
                               PackageServices& services) {
  return import_started(parent, owner, packages, &services);
}

void open_export_usb(QWidget* parent, workspace::StateOwner& owner) {
  // The empty braces mean no callback. The result is dropped, so a refused call simply does
  // nothing.
  show_package_window<frmEXPORT_USB>(parent, owner, {});
}

void open_export_usb(QWidget* parent, workspace::StateOwner& owner, PackageServices& services) {
  show_package_window<frmEXPORT_USB>(parent, owner, {}, services);
}

void open_import_auto_settings(QWidget* parent, workspace::StateOwner& owner) {
  show_package_window<frmSETUP_IMPORT_AUTO>(parent, owner, {});
}

void open_import_auto_settings(QWidget* parent, workspace::StateOwner& owner, PackageServices& services) {
  show_package_window<frmSETUP_IMPORT_AUTO>(parent, owner, {}, services);
}

}  // namespace packages
