#pragma once
// The add-overlay dialog's window: a thin view over AddOverlayDialog
// (add_overlay.h).

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

#include "setup/templates/add_overlay.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace templates {

class frmADD_OVERLAY : public QDialog {
 public:
  // On the state of `owner`, for a new overlay in `target_folder`;
  // `open_wizard` shows the template wizard for managing the templates.
  frmADD_OVERLAY(QWidget* parent, workspace::StateOwner& owner, const QString& targetFolder,
                 std::function<void()> openWizard);
  ~frmADD_OVERLAY() override;

  AddOverlayDialog& dialog() { return *dialog_; }
  void reject() override;  // Escape and the close box act as "Cancel"

  QLabel* labWELCOME = nullptr;
  QLineEdit* txtITEM_FOLDER = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QLabel* pictPREVIEWT = nullptr;
  QLabel* txtTEMPLPROPERTIES = nullptr;
  QPlainTextEdit* txtTEMPLDESCR = nullptr;
  QLineEdit* txtNAME = nullptr;
  QLineEdit* txtDESCR = nullptr;
  QLabel* txtINFO = nullptr;
  QLabel* imgBRAND1 = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCANCEL = nullptr;
  QPushButton* cmdWIZARD = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void refresh_tree();
  void end_if_closed();

  std::unique_ptr<AddOverlayDialog> dialog_;
  QHash<QString, QTreeWidgetItem*> items_;
};

}  // namespace templates
