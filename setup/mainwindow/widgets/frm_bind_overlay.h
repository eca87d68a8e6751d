#pragma once
// The bind-overlay dialog: the machine outputs available and those the
// current overlay is bound to. It edits a copy of BoundMachines (through
// BindLists) and hands back the new binding after OK; Cancel and the close
// box hand back nothing.

#include <QDialog>

#include <optional>

#include "setup/mainwindow/bind_lists.h"
#include "setup/mainwindow/main_window_state.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace workspace {
class StateOwner;
}

namespace mainwindow {

class frmBIND_OVERLAY : public QDialog {
 public:
  frmBIND_OVERLAY(QWidget* parent, const workspace::Workspace& ws);

  // The binding of OK; nullopt until OK.
  const std::optional<common::LongList>& binding() const { return binding_; }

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

  const workspace::Workspace& ws_;
  BindLists lists_;
  std::optional<common::LongList> binding_;
};

// The Bind button's dialog: shows frmBIND_OVERLAY modally, puts the binding
// of OK in place of BoundMachines, writes the current overlay's "bind.ini"
// (after Cancel too) and marks the bindings as changed in the main window's
// state `main`. A "bind.ini" that cannot be written is said, and
// BoundMachines goes back to what it was before the dialog. True after OK.
bool bind_current_overlay(QWidget* parent, workspace::StateOwner& owner, MainWindowOwner& main);

}  // namespace mainwindow
