#pragma once
// The package windows of Setup & About: the export and import wizard and
// the automatic-import settings.

namespace mainwindow {

class frmMAIN;

// Connects cmdEXPORT_IMPORT and cmdIMPORT_AUTO to their handlers.
void install_package_launchers(frmMAIN& window);

}  // namespace mainwindow
