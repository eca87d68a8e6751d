// Setup & About's package launchers. An import started in the export and
// import wizard refills the workspace tree after it closed; an export alone
// leaves the tree as it is. "Export for USB drive" copies the open overlay's
// bank files for its bound machines.

#include <QPushButton>

#include "setup/mainwindow/hosted.h"
#include "setup/forms/reentry.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/package_launchers_part.h"
#include "setup/packages/widgets/open_package_windows.h"

namespace mainwindow {

void frmMAIN::cmdEXPORT_IMPORT_Click() {
  if (run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  if (packages::open_export_import_wizard(this)) hosted().fillTree(QString());
}

void frmMAIN::cmdIMPORT_AUTO_Click() {
  ReentryGuard guard(dialogBusy_);
  if (guard) packages::open_import_auto_settings(this);
}

void install_package_launchers(frmMAIN& w) {
  QObject::connect(w.cmdEXPORT_IMPORT, &QPushButton::clicked, &w, [&w] { w.cmdEXPORT_IMPORT_Click(); });
  QObject::connect(w.cmdIMPORT_AUTO, &QPushButton::clicked, &w, [&w] { w.cmdIMPORT_AUTO_Click(); });
  hosted().showExportUsb = [&w] { packages::open_export_usb(&w); };
}

}  // namespace mainwindow
