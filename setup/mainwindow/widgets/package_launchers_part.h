#pragma once
// The package windows of Setup & About (the export and import wizard and
// the automatic-import settings) and the overlay panel's USB export.

namespace mainwindow {

class frmMAIN;

// Connects cmdEXPORT_IMPORT and cmdIMPORT_AUTO to their handlers (once
// each) and puts the USB export window in place of showExportUsb.
void install_package_launchers(frmMAIN& window);

}  // namespace mainwindow
