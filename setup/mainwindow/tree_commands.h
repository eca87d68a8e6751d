#pragma once
// The workspace tree's commands: copy and paste of overlays, delete into
// the recycle folder with its one-step undo, rename, new folder, duplicate
// and editing an overlay's template. They work on the current node of the
// tree and on the folders below the labels folder; the tree itself (its
// nodes, selection and open step) is the host's. Paths are relative to the
// labels folder, '/' between levels ("\" is accepted too), "" the root.
//
// No command touches anything outside the labels folder or the labels
// folder itself; names that are not one plain file name ("." and "..", a
// separator, anything SafeFileName would change) are refused with the name
// message. A paste, undo or duplicate onto a taken name takes the first
// free one of name, name(1), name(2) ... and never merges into a folder;
// a failing file operation leaves every overlay whole, where it was or
// where it went.

#include <QString>

#include <functional>

#include "setup/mainwindow/tree_menu.h"
#include "setup/templates/recycling_folder.h"

namespace workspace {
class StateOwner;
struct MessageTable;
}  // namespace workspace

namespace mainwindow {

// A node of the tree as the commands see it.
struct TreeNode {
  QString path;  // relative to the labels folder; "" for the root
  QString text;  // the folder's name (the root's caption for the root)
  bool overlay = false;
  bool root = false;
  bool hasChildren = false;
};

// The delete question: the node's path in the tree, an empty line, then
// message 177 (which names neither the overlay nor the folder).
QString delete_question(const workspace::MessageTable& table, const QString& nodePath);

// What the commands ask of the tree and the window.
class TreeCommandsHost {
 public:
  virtual ~TreeCommandsHost() = default;
  // The current node (CurrentNode).
  virtual TreeNode current_node() = 0;
  // Makes the current node's parent current and selects it, without
  // opening it.
  virtual void select_parent_node() = 0;
  // Adds the child `name` to the current node (an overlay or a plain
  // folder), then selects and opens it.
  virtual void add_child_node(const QString& name, bool overlay) = 0;
  // Removes the current node and selects (opens) the root.
  virtual void remove_current_node() = 0;
  // Rebuilds the tree from disk and selects the node of `path`.
  virtual void fill_tree(const QString& path) = 0;
  // Opens the current node again (its overlay is reloaded).
  virtual void reopen_current_node() = 0;
  // Before a command opens another node or reloads the open overlay: the
  // open overlay's unsaved settings saved or dropped as the operator
  // chooses; false when the operator stays (the command then ends).
  virtual bool leave_open_overlay() = 0;
  virtual void set_tree_enabled(bool enabled) = 0;
  virtual void set_list_info(const QString& text) = 0;
  virtual void set_clipboard_text(const QString& text) = 0;
  // show_overlay_properties.
  virtual void show_overlay_properties() = 0;
  // The text-input box (title, prompt, text, maximum length); "" after
  // Cancel.
  virtual QString ask_text(const QString& title, const QString& prompt, const QString& text, int maxLength) = 0;
  // The template wizard on the current overlay's template (mode 3, opening
  // it); scan_templates follows.
  virtual void edit_template_wizard(const QString& templateName) = 0;
  // "+" and "++" (the new-overlay commands).
  virtual void add_overlay() = 0;
  virtual void add_overlay_from_scratch() = 0;
};

class TreeCommands {
 public:
  // The commands on the labels folder and the current overlay of `owner`'s
  // state; questions go to the owner's services.
  TreeCommands(workspace::StateOwner& owner, TreeCommandsHost& host) : owner_(owner), host_(host) {}

  // The menu's states for `node` (Make folder and the new-overlay entries
  // are always offered); remembers the restorable overlay (UndoPath).
  TreeMenuStates menu_state(const TreeNode& node);

  // Runs the command chosen in the tree's menu or by its shortcut; kNone and
  // unknown codes do nothing.
  void run(TreeCommand command);
  // The tree's keyboard shortcuts: Delete, Ctrl+C, Ctrl+V, Ctrl+D and F2
  // run their command when the menu offers it; false for other keys.
  enum class Shortcut { kDelete, kCopy, kPaste, kDuplicate, kRename };
  bool shortcut(Shortcut key);

  void copy_item();
  void paste_item();
  void delete_item();
  void undo_delete();
  void rename_item();
  void make_folder();
  void duplicate_item();
  void edit_template();

  // The overlay remembered by Copy ("" none); it stays until the next Copy.
  const QString& copied_path() const { return copied_; }

 private:
  void refuse_name();
  void add_and_open(const QString& name, bool overlay);
  // Adds and opens the overlay `name` just copied into the folder
  // `parentPath`: a copy of an overlay's files is no render of its own.
  void add_copy_and_open(const QString& parentPath, const QString& name);

  templates::RecyclingFolder labels() const;

  workspace::StateOwner& owner_;
  TreeCommandsHost& host_;
  QString copied_;
  QString undoPath_;
  bool busy_ = false;  // a command waits in a dialog
};

// The labels folder's overlays and folders (templates::RecyclingFolder
// over LabelsFolder).
QString labels_relative(const QString& path);  // "\" -> "/", no final separator

}  // namespace mainwindow
