#pragma once
// The modal "Automatic import setup" dialog: when to poll and where the
// package lies. Every change applies at once; OK closes. The FTP password
// is never shown back: its field starts empty and only what is typed into
// it replaces the password kept. Open it through open_import_auto_settings
// (open_package_windows.h).

#include <QDialog>

#include "setup/packages/package_services.h"
#include "setup/packages/widgets/package_widget_services.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedLayout;

namespace workspace {
class StateOwner;
}

namespace packages {

// No Q_OBJECT: the handlers are connected through lambdas.
class frmSETUP_IMPORT_AUTO : public QDialog {
 public:
  // With the window's own services (package_widget_services.h: the
  // pickers over this window).
  frmSETUP_IMPORT_AUTO(QWidget* parent, workspace::StateOwner& owner);
  // With the given services (kept by the caller, alive as long as the window).
  frmSETUP_IMPORT_AUTO(QWidget* parent, workspace::StateOwner& owner, PackageServices& services);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void show_schedule_type();
  void show_source_type();
  void validate_time(QLineEdit* field);
  frmSETUP_IMPORT_AUTO(QWidget* parent, workspace::StateOwner& owner, PackageServices* given);

  workspace::StateOwner& owner_;
  WindowPackageServices ownServices_;
  PackageServices& services_;
  QStackedLayout* sources_ = nullptr;  // shows one of the three source frames
  bool loading_ = false;

 public:
  QGroupBox* frameSCHEDULE = nullptr;
  QRadioButton* selPERIOD = nullptr;
  QRadioButton* selDAILY = nullptr;
  QLineEdit* txtPERIOD = nullptr;
  QLineEdit* txtDAILY = nullptr;
  QGroupBox* frameSOURCE = nullptr;
  QRadioButton* selFILE = nullptr;
  QRadioButton* selHTTP = nullptr;
  QRadioButton* selFTP = nullptr;
  QGroupBox* frameFILE = nullptr;
  QLineEdit* txtFILE = nullptr;
  QPushButton* cmdSELECT_FILE = nullptr;
  QGroupBox* frameHTTP = nullptr;
  QLineEdit* txtHTTP = nullptr;
  QGroupBox* frameFTP = nullptr;
  QLineEdit* txtFTP_SERVER = nullptr;
  QLineEdit* txtFTP_LOGIN = nullptr;
  QLineEdit* txtFTP_PASSWORD = nullptr;
  QLineEdit* txtFTP_PATHFILE = nullptr;
  QPushButton* cmdIMPORTAUTO_PDF = nullptr;
  QPushButton* cmdOK = nullptr;
};

}  // namespace packages
