#pragma once
// The modal "Export for USB Drive" dialog: the target folder, the files
// each bound output gets, and the copy. A thin view over
// packages::UsbExportDialog; open it through open_export_usb
// (open_package_windows.h).

#include <QDialog>

#include <memory>

#include "setup/packages/usb_export.h"
#include "setup/packages/widgets/package_widget_services.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace workspace {
class StateOwner;
}

namespace packages {

// No Q_OBJECT: the handlers are connected through lambdas.
class frmEXPORT_USB : public QDialog, public UsbExportView {
 public:
  // Builds the controls and runs Form_Load. With the window's own services
  // (package_widget_services.h: the pickers over this window).
  frmEXPORT_USB(QWidget* parent, workspace::StateOwner& owner);
  // With the given services (kept by the caller, alive as long as the window).
  frmEXPORT_USB(QWidget* parent, workspace::StateOwner& owner, PackageServices& services);
  ~frmEXPORT_USB() override;

  UsbExportDialog& dialog() { return *dialog_; }

  // UsbExportView.
  void show_folder(const QString& text) override;
  void show_files(const QString& text) override;
  void show_done(const QString& text) override;
  void show_picture(UsbPicture picture) override;
  void enable_buttons(bool enabled) override;
  void pump() override;
  void close_soon() override;

  // Escape and the close box: nothing while the copy runs.
  void reject() override;

 private:
  frmEXPORT_USB(QWidget* parent, workspace::StateOwner& owner, PackageServices* given);

  WindowPackageServices ownServices_;
  std::unique_ptr<UsbExportDialog> dialog_;

 public:
  QLineEdit* txtFOLDER = nullptr;
  QPlainTextEdit* txtFILES = nullptr;
  QLabel* labDONE = nullptr;
  QLabel* imgHOURGLASS = nullptr;
  QLabel* imgOK = nullptr;
  QLabel* imgBAD = nullptr;
  QPushButton* cmdFOLDER = nullptr;
  QPushButton* cmdEXPORT = nullptr;
  QPushButton* cmdOK = nullptr;
  QTimer* Timer_UNLOAD = nullptr;
};

}  // namespace packages
