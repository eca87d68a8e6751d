/*
 * Turns facts about the current tree node into menu states, and key presses into the commands
 * behind the same entries. tree_command_enabled reads the states tree_menu_states filled in, so a
 * shortcut can be held to the menu's rules. Only TreeShortcutKeys has memory: it must see both the
 * press and the release of a key. No command runs here.
 */
#include "setup/mainwindow/tree_menu.h"

#include <Qt>

#include "common/pathnames.h"
#include "setup/workspace/messages.h"

namespace mainwindow {

TreeMenuStates tree_menu_states(const workspace::MessageTable& messages, const TreeMenuFacts& f) {
  TreeMenuStates s;
  s.copy = f.overlay;
  s.editTemplate = f.overlay && f.hasTemplate;
  s.duplicate = f.overlay;
  s.paste = f.copied && !f.overlay;
  s.rename = !f.root;
  // An overlay returns early, so its undo entry stays hidden whatever f.recycled holds.
  if (f.overlay) {
    s.del = true;
    return s;
  }
  s.del = !f.root && !f.holdsOverlay;
  // An overlay lying directly in the recycle folder has no name to restore.
  if (!f.recycled.isEmpty()) {
    s.undoVisible = true;
    s.undoPath = f.recycled;
    s.undoCaption =
        workspace::MSG(messages, workspace::msg::kUndoRestore) + QLatin1Char(' ') + common::GetFileName(f.recycled);
  }
  return s;
}

bool tree_command_enabled(const TreeMenuStates& s, TreeCommand command) {
  switch (command) {
    case TreeCommand::kCopy: return s.copy;
    case TreeCommand::kPaste: return s.paste;
    case TreeCommand::kDelete: return s.del;
    case TreeCommand::kUndo: return s.undoVisible;
    case TreeCommand::kRename: return s.rename;
    case TreeCommand::kMakeFolder: return s.makeFolder;
    case TreeCommand::kAddOverlay: return s.addOverlay;
    case TreeCommand::kDuplicate: return s.duplicate;
    case TreeCommand::kEditTemplate: return s.editTemplate;
    case TreeCommand::kAddOverlayFromScratch: return s.addOverlayFromScratch;
    case TreeCommand::kNone: break;
  }
  return false;
}

TreeCommand tree_shortcut(int key, bool ctrl) {
  switch (key) {
    case Qt::Key_Delete: return TreeCommand::kDelete;
    case Qt::Key_F2: return TreeCommand::kRename;
    case Qt::Key_C: return ctrl ? TreeCommand::kCopy : TreeCommand::kNone;
    case Qt::Key_V: return ctrl ? TreeCommand::kPaste : TreeCommand::kNone;
    case Qt::Key_D: return ctrl ? TreeCommand::kDuplicate : TreeCommand::kNone;
    default: return TreeCommand::kNone;
  }
}

void TreeShortcutKeys::key_down(int key, bool ctrl) {
  // Only C, V and D differ with and without Ctrl, so Delete and F2 are not remembered.
  if (ctrl && tree_shortcut(key, true) != tree_shortcut(key, false)) {
    ctrlLetter_ = key;
  } else if (key == ctrlLetter_) {
    ctrlLetter_ = 0;
  }
}

TreeCommand TreeShortcutKeys::key_up(int key, bool ctrl) {
  // Ctrl let go first: key_down stored Key_C, ctrl is now false, yet withCtrl is true and kCopy
  // results. The test for 0 keeps an unknown key from matching the empty ctrlLetter_.
  const bool withCtrl = ctrl || (key != 0 && key == ctrlLetter_);
  if (key == ctrlLetter_) ctrlLetter_ = 0;
  return tree_shortcut(key, withCtrl);
}

}  // namespace mainwindow
