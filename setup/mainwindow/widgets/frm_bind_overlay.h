#pragma once
// The bind-overlay dialog: the machine outputs available and those the
// current overlay is bound to. It edits BoundMachines (through BindLists);
// OK leaves the new binding, Cancel and the close box the old one.

#include <QDialog>

#include "setup/mainwindow/bind_lists.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mainwindow {

class frmBIND_OVERLAY : public QDialog {
 public:
  explicit frmBIND_OVERLAY(QWidget* parent = nullptr);

  void lstMACHINES_Click();
  void lstBOUND_Click();
  void cmdBIND_Click();
  void cmdUNBIND_Click();
  void cmdOK_Click();
  void cmdCANCEL_Click();
  void reject() override;

  QLabel* labMACHINES = nullptr;
  QListWidget* lstMACHINES = nullptr;
  QLabel* labBOUND = nullptr;
  QListWidget* lstBOUND = nullptr;
  QPushButton* cmdBIND = nullptr;
  QPushButton* cmdUNBIND = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCANCEL = nullptr;
  QLabel* txtMACHINE = nullptr;

 private:
  void Form_Load();
  void fill_bind_lists();
  void show_machine_info(int32_t machine);
  // An entry of `list` was clicked: its machine shown, the other list's
  // selection cleared, the button that moves it enabled.
  void entry_selected(QListWidget* list, QListWidget* other, bool available);

  BindLists lists_;
};

// The Bind button's dialog: shows frmBIND_OVERLAY modally, writes the
// current overlay's "bind.ini" from the binding it leaves (after Cancel
// too) and marks the bindings as changed.
void bind_current_overlay(QWidget* parent);

}  // namespace mainwindow
