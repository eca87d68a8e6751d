#pragma once
// The workspace tree of the Overlays mode: a root node for the labels
// folder and one node per folder below it on the way to an overlay (a
// folder holding "programme.ini"). A node's key is its parent's key, the
// folder's name and "/"; the root's key is its text and "/". Keys begin with
// the current text of message 170, so nothing stores them outside the
// running program. Node identity is always the key, never a widget item.

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

#include "setup/templates/recycling_folder.h"

namespace workspace {
struct MessageTable;
}

namespace mainwindow {

inline constexpr char kOverlayNode = 't';
inline constexpr char kFolderNode = 'f';
inline constexpr const char* kRecycledFolder = templates::kRecycleFolderName;

struct WorkspaceNode {
  QString key;
  QString parentKey;  // "" for the root
  QString text;       // the folder's name as found on disk
  char tag = kFolderNode;
  bool overlay() const { return tag == kOverlayNode; }
};

class WorkspaceTree {
 public:
  // Only the root node, with this text.
  void reset(const QString& rootText);

  // Adds a child of `parentKey`; false (and nothing changes) when the key
  // exists already or the parent is unknown.
  bool add(const QString& parentKey, const QString& text, char tag);
  // Removes the node and everything below it; the root stays.
  void remove(const QString& key);
  // Gives the node another tag; false for the root and unknown keys.
  bool set_tag(const QString& key, char tag);

  const QString& root_key() const { return rootKey_; }
  // RootKeyLength: where a node's folder begins in its key (from 1).
  int root_key_length() const { return static_cast<int>(rootKey_.size()) + 1; }
  bool is_root(const QString& key) const { return !key.isEmpty() && key == rootKey_; }

  const WorkspaceNode* node(const QString& key) const;
  bool contains(const QString& key) const { return node(key) != nullptr; }
  // The nodes in the order they were added (the root first).
  const std::vector<WorkspaceNode>& nodes() const { return nodes_; }
  // The node's children sorted by their text (without regard to case).
  std::vector<const WorkspaceNode*> children(const QString& key) const;

  // The node's folder relative to the labels folder ("/" between levels,
  // no final "/") from its key alone, so also for a key whose node was
  // removed; "" for the root and for a key of no tree of this root.
  QString node_overlay_path(const QString& key) const;
  // labels_folder + node_overlay_path + "/" (the labels folder itself for
  // the root).
  QString node_folder(const QString& labelsFolder, const QString& key) const;
  // The key of the node for a relative folder ("" = the root), or "" when
  // the tree holds none. Either separator; an exact spelling wins, else the
  // path is matched without regard to case (the first match in name order).
  QString find_path(const QString& relative) const;

  // The tree commands' state (keys of nodes, "" = unset).
  QString CurrentNode;
  QString OpenedNode;
  QString CopiedNode;
  QString UndoPath;  // the restorable overlay, relative to the recycle folder
  int32_t MenuAction = 0;

 private:
  QString find_exact(const QString& relative) const;
  void reindex();

  QString rootKey_;
  std::vector<WorkspaceNode> nodes_;
  QHash<QString, int> index_;                    // key -> position in nodes_
  QHash<QString, std::vector<int>> childIndex_;  // parent key -> positions
};

// The tree read from the labels folder with the root text: every folder
// holding "programme.ini" (any case) becomes an overlay node and each folder
// on its way a folder node; nothing inside the recycle folder is shown, and
// symbolic links to folders are never walked. Reads only; deletes nothing.
WorkspaceTree read_workspace_tree(const QString& labelsFolder, const QString& rootText);

// The empty-folder sweep: removes every folder below the labels folder that
// holds nothing at all (recycle folder included; only the innermost ones,
// one level per sweep). Never follows a symbolic link, never removes the
// labels folder itself or a folder that holds any entry. The number removed.
int sweep_empty_folders(const QString& labelsFolder);

// The text of txtLISTINFO after a fill that removed `removed` folders.
QString tree_info_text(const workspace::MessageTable& messages, int removed);

}  // namespace mainwindow
