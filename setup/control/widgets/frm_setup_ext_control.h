#pragma once
// frmSETUP_EXT_CONTROL: the external-control settings (port, application
// identifier, the controllers allowed to connect). The values are stored as
// each box is left; Cancel puts back the values the window found. "Open
// ZEB-Setup-ExternalControl.pdf" hands the protocol document of the program
// folder to the shell-open service.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

#include "setup/workspace/owner.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace control {

class frmSETUP_EXT_CONTROL : public QDialog {
  Q_OBJECT

 public:
  // Opens a file of a folder with the desktop's "open" action.
  using ShellOpen = std::function<void(const QString& file, const QString& folder)>;

  // On the start-up settings of `owner`. Without `shellOpen` the desktop
  // opens the document.
  explicit frmSETUP_EXT_CONTROL(workspace::StateOwner& owner, QWidget* parent = nullptr, ShellOpen shellOpen = {});

  void txtCONTROL_PORT_Validate();
  void txtCONTROL_SN_Validate();
  void txtCONTROL_ALLOWED_Validate();
  void cmdCONTROL_PDF_Click();
  void cmdOK_Click();
  void cmdCANCEL_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void build_controls();
  template <typename Edit>
  void edit_startup(Edit&& e) {
    owner_.change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { e(w.startup); });
  }

  workspace::StateOwner& owner_;
  QLineEdit* txtCONTROL_PORT = nullptr;
  QLineEdit* txtCONTROL_SN = nullptr;
  QLineEdit* txtCONTROL_ALLOWED = nullptr;
  int32_t keptPort_ = 5000;
  QString keptSN_;
  QString keptAllowed_;
  ShellOpen shellOpen_;
};

// cmdSETUP_EXT_CONTROL_Click: the window, modal.
void show_setup_ext_control(workspace::StateOwner& owner, QWidget* parent);

}  // namespace control
