#include "setup/packages/widgets/open_package_windows.h"

#include "setup/packages/widgets/frm_export_import_wizard.h"
#include "setup/packages/widgets/frm_export_usb.h"
#include "setup/packages/widgets/frm_setup_import_auto.h"
#include "setup/templates/user_active.h"
#include "setup/workspace/owner.h"

namespace packages {

namespace {

// One package window at a time: a call while one is open returns at once.
bool g_windowOpen = false;

class OpenWindow {
 public:
  OpenWindow() : refused_(g_windowOpen) { g_windowOpen = true; }
  ~OpenWindow() {
    if (!refused_) g_windowOpen = false;
  }
  OpenWindow(const OpenWindow&) = delete;
  OpenWindow& operator=(const OpenWindow&) = delete;
  bool refused() const { return refused_; }

 private:
  bool refused_;
};

}  // namespace

bool open_export_import_wizard(QWidget* parent, PackageServices services) {
  const OpenWindow open;
  if (open.refused()) return false;
  const templates::UserActiveScope active(workspace::owner());
  frmEXPORT_IMPORT_WIZARD window(parent, std::move(services));
  window.exec();
  return window.wizard().import_started();
}

void open_export_usb(QWidget* parent, PackageServices services) {
  const OpenWindow open;
  if (open.refused()) return;
  const templates::UserActiveScope active(workspace::owner());
  frmEXPORT_USB window(parent, std::move(services));
  window.exec();
}

void open_import_auto_settings(QWidget* parent, PackageServices services) {
  const OpenWindow open;
  if (open.refused()) return;
  const templates::UserActiveScope active(workspace::owner());
  frmSETUP_IMPORT_AUTO window(parent, std::move(services));
  window.exec();
}

}  // namespace packages
