// Setup & About's package launchers. An import started in the export and
// import wizard refills the workspace tree after it closed; an export alone
// leaves the tree as it is. "Export for USB drive" copies the open overlay's
// bank files for its bound machines.

#include <QGroupBox>
#include <QPushButton>

#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/package_launchers_part.h"
#include "setup/mainwindow/widgets/part_widgets.h"
#include "setup/packages/widgets/open_package_windows.h"

namespace mainwindow {

void frmMAIN::cmdEXPORT_IMPORT_Click() {
  if (run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  if (packages::open_export_import_wizard(this, owner_)) parts_.tree->fill_tree(QString());
}

void frmMAIN::cmdIMPORT_AUTO_Click() {
  ReentryGuard guard(dialogBusy_);
  if (guard) packages::open_import_auto_settings(this, owner_);
}

PackagesPart::PackagesPart(frmMAIN& window) : QObject(&window), w_(window) {
  setObjectName(QStringLiteral("PackagesPart"));
  cmdEXPORT_IMPORT = make_button(window.frameSETUP_MACHINES, "cmdEXPORT_IMPORT",
                                 QStringLiteral("Export/Import Wizard..."), 240, 1080, 3900, 480);
  cmdEXPORT_IMPORT->setToolTip(QStringLiteral("Export or import your data - templates, overlays, events, playlists."));
  place_before(window.frameSETUP_CONTROL, {cmdEXPORT_IMPORT});
  connect(cmdEXPORT_IMPORT, &QPushButton::clicked, this, [this] { w_.cmdEXPORT_IMPORT_Click(); });
  connect(window.cmdIMPORT_AUTO, &QPushButton::clicked, this, [this] { w_.cmdIMPORT_AUTO_Click(); });
}

void PackagesPart::show_export_usb() { packages::open_export_usb(&w_, w_.state_owner()); }

PackagesPart* packages_part(frmMAIN& window) {
  return window.findChild<PackagesPart*>(QStringLiteral("PackagesPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
