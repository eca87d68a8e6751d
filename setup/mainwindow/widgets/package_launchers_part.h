#pragma once
// The package windows as a part of the main window: the export and import
// wizard and the automatic-import settings of Setup & About, and the
// overlay panel's USB export.

#include <QObject>

#include "setup/mainwindow/main_parts.h"

namespace mainwindow {

class frmMAIN;

// The window's child; connects cmdEXPORT_IMPORT and cmdIMPORT_AUTO to
// their handlers.
class PackagesPart : public QObject, public PackageOps {
  Q_OBJECT

 public:
  explicit PackagesPart(frmMAIN& window);

  void show_export_usb() override;

 private:
  frmMAIN& w_;
};

}  // namespace mainwindow
