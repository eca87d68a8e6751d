#pragma once
// The programme management dialog frmMANAGE_PROGRAMS, thin over
// ManageProgrammes. Modal; OK and the close box keep the changes, Cancel
// restores the table.

#include <QDialog>

#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/programmes/manage_programmes.h"

class QListWidget;
class QPushButton;

namespace programmes {

class frmMANAGE_PROGRAMS : public QDialog {
 public:
  frmMANAGE_PROGRAMS(QWidget* parent, workspace::StateOwner& owner);

  QListWidget* lstPROGRAMS = nullptr;
  QPushButton* cmdNEW = nullptr;
  QPushButton* cmdRENAME = nullptr;
  QPushButton* cmdDUP = nullptr;
  QPushButton* cmdDELETE = nullptr;
  QPushButton* cmdDOWN = nullptr;
  QPushButton* cmdUP = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCANCEL = nullptr;

  ManageProgrammes& logic() { return logic_; }

 private:
  void run(void (ManageProgrammes::*handler)());
  void refresh();

  forms::WidgetDialogs dialogs_;  // over this window
  ManageProgrammes logic_;
};

}  // namespace programmes
