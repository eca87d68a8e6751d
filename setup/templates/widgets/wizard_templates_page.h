#pragma once
// Step 1 of the wizard window: the template tree, the chosen template's
// preview and description, and the tree's menu.

#include <QHash>
#include <QString>

class QAction;
class QEvent;
class QLabel;
class QMenu;
class QObject;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace templates {

class WizardPageKit;

// The step's controls, named as the language files name them.
struct TemplatesPageControls {
  QTreeWidget* TreeView1 = nullptr;
  QLabel* txtLISTINFO = nullptr;
  QWidget* previewAreaT = nullptr;
  QLabel* pictPREVIEWT = nullptr;
  QLabel* txtTEMPLPROPERTIES = nullptr;
  QPlainTextEdit* txtTEMPLDESCR = nullptr;
  QLabel* Picture1 = nullptr;
  QMenu* mnuTEMPLATES = nullptr;
  QAction* mnuCOPY = nullptr;
  QAction* mnuPASTE = nullptr;
  QAction* mnuMKDIR = nullptr;
  QAction* mnuMKTEMPL = nullptr;
  QAction* mnuEDITTEMPL = nullptr;
  QAction* mnuREN = nullptr;
  QAction* mnuDEL = nullptr;
  QAction* mnuUNDO = nullptr;
};

class TemplatesPage {
 public:
  // Builds the controls into `controls` in the step's frame and connects
  // them; the tree's mouse and key events come to the window's filter.
  TemplatesPage(TemplatesPageControls& controls, WizardPageKit& kit);

  // The tree's clicks and keys, from the window's event filter.
  void event(QObject* watched, QEvent* event);
  // Opens the menu at the pointer; a choice runs once it has closed.
  void show_menu();
  void refresh_tree();
  void refresh_tree_state();
  void refresh_preview();

 private:
  void build_menu();
  void run_menu_action(QAction* action);

  TemplatesPageControls& controls_;
  WizardPageKit& kit_;
  QHash<QString, QTreeWidgetItem*> items_;
  bool menuOpen_ = false;
  QAction* menuChoice_ = nullptr;
};

}  // namespace templates
