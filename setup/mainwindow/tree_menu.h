#pragma once
// The workspace tree's context menu mnuITEMS and its keyboard shortcuts:
// the commands with their stored action codes, and which entries are
// enabled, shown and captioned for the current node.

#include <QString>

#include <cstdint>

namespace workspace {
struct MessageTable;
}

namespace mainwindow {

// MenuAction's codes.
enum class TreeCommand : int32_t {
  kNone = 0,
  kCopy = 1,
  kPaste = 2,
  kDelete = 3,
  kUndo = 4,
  kRename = 5,
  kMakeFolder = 6,
  kAddOverlay = 7,
  kDuplicate = 8,
  kEditTemplate = 9,
  kAddOverlayFromScratch = 10,
};

// The entries in menu order ("-" a separator): name, caption, command.
struct TreeMenuEntry {
  const char* name;
  const char* caption;
  TreeCommand command;
};
inline constexpr TreeMenuEntry kTreeMenuEntries[] = {
    {"mnuCOPY", "Copy", TreeCommand::kCopy},
    {"mnuPASTE", "Paste", TreeCommand::kPaste},
    {"-", "", TreeCommand::kNone},
    {"mnuMKDIR", "Create folder", TreeCommand::kMakeFolder},
    {"mnuMKITEM", "Add Overlay", TreeCommand::kAddOverlay},
    {"mnuMKITEM_TEMPL", "Add Overlay from the scratch", TreeCommand::kAddOverlayFromScratch},
    {"mnuDUP", "Duplicate Overlay", TreeCommand::kDuplicate},
    {"-", "", TreeCommand::kNone},
    {"mnuEDITTEMPL", "Edit template of this overlay", TreeCommand::kEditTemplate},
    {"-", "", TreeCommand::kNone},
    {"mnuREN", "Rename", TreeCommand::kRename},
    {"mnuDEL", "Delete", TreeCommand::kDelete},
    {"mnuUNDO", "Undo", TreeCommand::kUndo},
};

// What the open step knows of the current node.
struct TreeMenuFacts {
  bool overlay = false;       // the node's tag is "t"
  bool root = false;          // the node has no parent
  bool copied = false;        // CopiedNode is set and has a text
  bool hasTemplate = false;   // the current overlay's template name is not empty
  bool holdsOverlay = false;  // a folder: an overlay lies in it at some depth
  QString recycled;           // a folder: the recycle folder's overlay ("" none)
};

struct TreeMenuStates {
  bool copy = false;
  bool paste = false;
  bool makeFolder = true;
  bool addOverlay = true;
  bool addOverlayFromScratch = true;
  bool duplicate = false;
  bool editTemplate = false;
  bool rename = false;
  bool del = false;
  bool undoVisible = false;  // shown and enabled
  QString undoCaption;       // "Undo, restore NAME" while shown
  QString undoPath;          // UndoPath after the open step
};

// The undo entry's caption comes from `messages`.
TreeMenuStates tree_menu_states(const workspace::MessageTable& messages, const TreeMenuFacts& facts);

// Whether an entry is enabled in these states.
bool tree_command_enabled(const TreeMenuStates& states, TreeCommand command);

// The shortcut of a released key (Qt key code, Ctrl held); kNone for any
// other key. Delete and F2 work with any modifier.
TreeCommand tree_shortcut(int key, bool ctrl);

// The shortcuts as the operator types them: a letter counts with Ctrl when
// Ctrl was held as the letter went down, so Ctrl+C, Ctrl+V and Ctrl+D run at
// the letter's release also when Ctrl was let go first (as people and
// input tools often do).
class TreeShortcutKeys {
 public:
  void key_down(int key, bool ctrl);
  // The shortcut of the released key (kNone for other keys).
  TreeCommand key_up(int key, bool ctrl);

 private:
  int ctrlLetter_ = 0;  // the letter that went down with Ctrl, 0 none
};

}  // namespace mainwindow
