#pragma once
// The workspace tree and the overlay panel as a part of the main window:
// TreeView1 with its information text, the analysing notice and the
// context menu mnuITEMS, and the overlay panel framePROPERTIES with the
// overlay's name, comment, template, sample picture and bound machines.

#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>

#include <memory>

#include "setup/mainwindow/main_parts.h"
#include "setup/mainwindow/tree_menu.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace workspace {
class StateOwner;
}

namespace mainwindow {

class frmMAIN;
class WorkspaceTree;
struct OverlayPanel;
struct WorkspaceNode;

// The window's child; builds its controls into frameSELECT in their place
// of the window's stacking and tab order (the tree before the overlay frames, the overlay
// panel before the playback panel), holds them and handles the tree's mouse,
// keys and menu. An opened overlay is read into the state of `owner` through
// the window's render service; the overlay panel starts and stops the device
// link of `devices` (which outlives the part). The bound machines' labels
// follow the owner's announcements of the machines. What the parts made
// after it do for the tree comes through its signals (make_main_parts
// connects them). Nodes are named by their keys (workspace_tree.h).
class TreePart : public QObject, public TreeOps {
  Q_OBJECT

 public:
  TreePart(frmMAIN& window, workspace::StateOwner& owner, DeviceOps& devices);
  ~TreePart() override;

  // Rebuilds the tree from disk (with the empty-folder sweep), selects the
  // node of the key (the root when it is "") and then empties the overlay
  // panel: a caller that selects an overlay shows its panel afterwards.
  void fill_tree(const QString& keyToSelect) override;
  void select_current_node() override;
  bool current_node_is_overlay() override;
  void show_current_node() override;
  bool select_tree_node(const QString& path) override;
  bool select_tree_overlay(const QString& path) override;
  bool add_overlay_node(const QString& folder, const QString& name) override;
  QString current_node_path() override;
  bool leave_open_overlay() override;
  // The field editor whose unsaved settings leave_open_overlay asks about
  // (it outlives the part; without one nothing counts as unsaved).
  void follow_fields(FieldOps& fields);
  // The overlay panel of the current overlay, without the load frame's
  // rendered list and load summary.
  void show_overlay_properties() override;
  // The load summary is the load part's: asked for with load_results_wanted.
  void show_load_results() override;
  void follow_binding() override;

  WorkspaceTree& workspace_tree();
  // Makes the node of the key current, selected and visible, then the open
  // step.
  void select_node(const QString& key);
  // Makes the node current and selected without opening it.
  void set_current_node(const QString& key);
  // Adds a node below the parent, styled for its tag; its key, or "" when
  // the parent is unknown. An existing key keeps its node; a folder node
  // asked for as an overlay becomes one (its folder now holds an overlay).
  QString add_tree_node(const QString& parentKey, const QString& text, char tag);
  // Removes the node with everything below it.
  void remove_tree_node(const QString& key);
  // The open step for CurrentNode (TreeView1_MouseUp); the right button
  // then shows the context menu and the chosen command is asked for.
  void tree_open_step(bool rightButton = false);
  // The same for a node the operator clicked or reached with the keyboard:
  // leaving an overlay with unsaved settings asks first; when the operator
  // stays, the open node is selected again and false is returned.
  bool operator_open_step(bool rightButton);
  // Opens the current node again, also when it is the open one.
  void reopen_current_node();
  // Enables the tree when `enable` and the rule allow it (tree_selectable).
  void enable_tree(bool enable);
  // The context menu's states as the last open step set them.
  const TreeMenuStates& menu_states() const { return menuStates_; }
  // TreeView1_KeyDown: remembers a letter typed with Ctrl.
  void tree_key_down(int key, bool ctrl);
  // TreeView1_KeyUp: the selected node opened, then the key's shortcut.
  void tree_key_up(int key, bool ctrl);
  // The overlay panel emptied (a folder or the root is open).
  void show_overlay_info();
  // The bound machines' labels of the overlay panel as the machine records
  // and the binding stand (nothing while the panel shows no overlay); the
  // panel follows every change of the machines this way.
  void show_bound_machines();

  QTreeWidget* TreeView1 = nullptr;
  QLabel* txtLISTINFO = nullptr;
  QLabel* labANALYSING = nullptr;
  QMenu* mnuITEMS = nullptr;
  QAction* mnuCOPY = nullptr;
  QAction* mnuPASTE = nullptr;
  QAction* mnuMKDIR = nullptr;
  QAction* mnuMKITEM = nullptr;
  QAction* mnuMKITEM_TEMPL = nullptr;
  QAction* mnuDUP = nullptr;
  QAction* mnuEDITTEMPL = nullptr;
  QAction* mnuREN = nullptr;
  QAction* mnuDEL = nullptr;
  QAction* mnuUNDO = nullptr;
  QGroupBox* framePROPERTIES = nullptr;
  QLabel* labMACHINEPROPERTIES = nullptr;
  QLabel* txtITEM_NAME = nullptr;
  QLabel* txtCOMMENT_ITEM = nullptr;
  QLabel* labTEMPLATE = nullptr;
  QLabel* txtTEMPLATE = nullptr;
  QLabel* txtTEMPLATE_NOTFOUND = nullptr;
  QPushButton* cmdTEMPL_INFO = nullptr;
  QLabel* pictPREVIEWT = nullptr;
  QLabel* Picture1 = nullptr;
  QLabel* txtBOUND[9] = {};
  QFrame* line_hor1 = nullptr;
  QFrame* line_vert1 = nullptr;
  QFrame* line_vert2 = nullptr;
  QLabel* labOK_TEXT = nullptr;
  QLabel* labWARNING_TEXT = nullptr;

 signals:
  // A command of the menu or of a shortcut, to run after the menu closed.
  void tree_command_chosen(TreeCommand command);
  // An overlay node was opened and its overlay loaded.
  void overlay_loaded();
  // The end of every open step that opened a node: an overlay or a folder
  // (or the root).
  void node_opened(bool overlayOpen);
  // The open step showed the overlay panel of the overlay it opened: the
  // load frame shows its rendered list and load summary.
  void overlay_panel_shown();
  // The load summary is to be shown anew (TreeOps::show_load_results, and
  // after the device link and the programme selection followed the
  // binding): the load frame shows it.
  void load_results_wanted();

 private:
  class Events;
  void build_tree();
  void build_overlay_panel();
  void place_widgets();
  bool select_path(const QString& path, bool overlayOnly);
  void fill_tree_items();
  void style_tree_item(QTreeWidgetItem* item, char tag);
  TreeCommand open_step(bool rightButton);
  void open_node(const WorkspaceNode* node);
  TreeMenuFacts menu_facts(const WorkspaceNode& node) const;
  void set_menu_states(const TreeMenuStates& states);
  bool tree_enabled_state() const;
  void follow_app_state();
  void follow_binding(const OverlayPanel& panel);

  frmMAIN& window_;
  workspace::StateOwner& owner_;
  DeviceOps& devices_;
  FieldOps* fields_ = nullptr;
  std::unique_ptr<WorkspaceTree> tree_;
  QHash<QString, QTreeWidgetItem*> treeItems_;
  TreeMenuStates menuStates_;
  TreeShortcutKeys shortcutKeys_;
  QRect previewArea_;
  bool openBusy_ = false;
  bool runLocked_ = false;  // the tree is disabled for a render or load
};

// The window's tree part; nullptr in a window without one.
TreePart* tree_part(frmMAIN& window);

}  // namespace mainwindow
