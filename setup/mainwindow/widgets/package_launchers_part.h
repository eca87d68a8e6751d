#pragma once
// The package windows as a part of the main window: the export and import
// wizard and the automatic-import settings of Setup & About, and the
// overlay panel's USB export.

#include <QObject>

#include "setup/mainwindow/main_parts.h"

class QPushButton;

namespace mainwindow {

class frmMAIN;

// The window's child; builds cmdEXPORT_IMPORT into frameSETUP_MACHINES
// (after cmdMANAG_MACH) and holds it; connects it and cmdIMPORT_AUTO to
// their handlers.
class PackagesPart : public QObject, public PackageOps {
  Q_OBJECT

 public:
  explicit PackagesPart(frmMAIN& window);

  void show_export_usb() override;

  QPushButton* cmdEXPORT_IMPORT = nullptr;

 private:
  frmMAIN& w_;
};

// The window's packages part; nullptr in a window without one.
PackagesPart* packages_part(frmMAIN& window);

}  // namespace mainwindow
