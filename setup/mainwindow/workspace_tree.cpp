/*
 * Keeps the overlay folders as a flat vector of nodes addressed by path-like keys, and builds that
 * vector from the labels folder. Two hashes map keys and parent keys to vector positions; add
 * extends them, while remove shifts positions and has to rebuild them. Pointers from node() and
 * children() point into the vector, so they must not be kept across add, remove or reset.
 */
#include "setup/mainwindow/workspace_tree.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include "common/foldertree.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/programme_file.h"

namespace mainwindow {

namespace {

constexpr QChar kSep = QLatin1Char('/');

// The relative folders of every overlay below `folder`, in scan order (a
// folder's own file before its sub-folders).
QStringList overlay_folders(const QString& folder) {
  common::FolderTree scan;
  scan.TreeMask = workspace::kProgrammeFileName;
  scan.scan(folder, false, false);
  QStringList out;
  for (const QString& file : scan.TreeFilesRel) {
    // Cuts the file name off: "a/b/programme.ini" gives "a/b", and a file directly in the scanned
    // folder gives "".
    const int cut = file.lastIndexOf(kSep);
    out << (cut < 0 ? QString() : file.left(cut));
  }
  return out;
}

}  // namespace

// ---- the node model ----

void WorkspaceTree::reset(const QString& rootText) {
  rootKey_ = rootText + kSep;
  nodes_.clear();
  nodes_.push_back(WorkspaceNode{rootKey_, QString(), rootText, kFolderNode});
  reindex();
  // These keys belong to the tree being replaced. CopiedNode, UndoPath and MenuAction are left as
  // they are.
  CurrentNode.clear();
  OpenedNode.clear();
}

bool WorkspaceTree::add(const QString& parentKey, const QString& text, char tag) {
  // A separator inside the text would make the key read as two levels.
  if (text.isEmpty() || text.contains(kSep) || !contains(parentKey)) return false;
  const QString key = parentKey + text + kSep;
  if (contains(key)) return false;
  // The size before push_back is the new node's position, so both indexes are written first.
  index_.insert(key, static_cast<int>(nodes_.size()));
  childIndex_[parentKey].push_back(static_cast<int>(nodes_.size()));
  nodes_.push_back(WorkspaceNode{key, parentKey, text, tag});
  return true;
}

void WorkspaceTree::remove(const QString& key) {
  if (!contains(key) || is_root(key)) return;
  // Keys end in "/", so the prefix test takes exactly the subtree: removing "Root/a/" also takes
  // "Root/a/b/" but leaves "Root/ab/".
  nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                              [&](const WorkspaceNode& n) { return n.key.startsWith(key); }),
               nodes_.end());
  reindex();
}

bool WorkspaceTree::set_tag(const QString& key, char tag) {
  const auto it = index_.constFind(key);
  if (it == index_.constEnd() || is_root(key)) return false;
  nodes_[static_cast<size_t>(*it)].tag = tag;
  return true;
}

void WorkspaceTree::reindex() {
  index_.clear();
  childIndex_.clear();
  for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
    const WorkspaceNode& n = nodes_[static_cast<size_t>(i)];
    index_.insert(n.key, i);
    if (!n.parentKey.isEmpty()) childIndex_[n.parentKey].push_back(i);
  }
}

const WorkspaceNode* WorkspaceTree::node(const QString& key) const {
  const auto it = index_.constFind(key);
  return it == index_.constEnd() ? nullptr : &nodes_[static_cast<size_t>(*it)];
}

std::vector<const WorkspaceNode*> WorkspaceTree::children(const QString& key) const {
  std::vector<const WorkspaceNode*> out;
  const auto it = childIndex_.constFind(key);
  if (key.isEmpty() || it == childIndex_.constEnd()) return out;
  for (int i : *it) out.push_back(&nodes_[static_cast<size_t>(i)]);
  std::sort(out.begin(), out.end(),
            [](const WorkspaceNode* a, const WorkspaceNode* b) { return platform::name_less(a->text, b->text); });
  return out;
}

QString WorkspaceTree::node_overlay_path(const QString& key) const {
  if (!key.startsWith(rootKey_) || !key.endsWith(kSep)) return QString();
  // root_key_length counts from 1 and mid() from 0. With the root "Root/" the length is 6, so
  // mid(5) turns "Root/a/b/" into "a/b/", and the chop gives "a/b". For the root itself the rest
  // is already empty.
  QString path = key.mid(root_key_length() - 1);
  path.chop(1);
  return path;
}

QString WorkspaceTree::node_folder(const QString& labelsFolder, const QString& key) const {
  // An empty path stands for the root and also for a key from another root; both give the labels
  // folder.
  const QString path = node_overlay_path(key);
  return platform::with_trailing_separator(path.isEmpty() ? labelsFolder : platform::join_path(labelsFolder, path));
}

QString WorkspaceTree::find_exact(const QString& relative) const {
  const QString key = relative.isEmpty() ? rootKey_ : rootKey_ + relative + kSep;
  return contains(key) ? key : QString();
}

QString WorkspaceTree::find_path(const QString& relative) const {
  QString path = relative;
  while (path.endsWith(kSep)) path.chop(1);
  if (const QString key = find_exact(path); !key.isEmpty()) return key;
  // A backslash may be part of a folder name on Linux, so the path is tried as given before
  // backslashes become separators.
  path.replace(QLatin1Char('\\'), kSep);
  while (path.endsWith(kSep)) path.chop(1);
  if (const QString key = find_exact(path); !key.isEmpty()) return key;
  // Level by level without regard to case; siblings in name order.
  QString key = rootKey_;
  // The descent does not backtrack: once a sibling matches, the remaining parts are looked for
  // below that one only.
  for (const QString& part : path.split(kSep, Qt::SkipEmptyParts)) {
    QString next;
    for (const WorkspaceNode* child : children(key)) {
      if (child->text.compare(part, Qt::CaseInsensitive) == 0) {
        next = child->key;
        break;
      }
    }
    if (next.isEmpty()) return QString();
    key = next;
  }
  return key;
}

// ---- reading the labels folder ----

WorkspaceTree read_workspace_tree(const QString& labelsFolder, const QString& rootText) {
  WorkspaceTree tree;
  tree.reset(rootText);
  for (const QString& folder : overlay_folders(labelsFolder)) {
    const QStringList parts = folder.split(kSep, Qt::SkipEmptyParts);
    // The labels folder itself is never an overlay; the recycle folder's
    // content is never shown (its name compared exactly).
    if (parts.isEmpty() || parts.first() == QLatin1String(kRecycledFolder)) continue;
    QString key = tree.root_key();
    for (int j = 0; j < parts.size(); ++j) {
      // add refuses a key that exists, which keeps the first tag. For "a" and then "a/b", the
      // first pass makes "a" an overlay and the second cannot turn it into a plain folder. This
      // relies on the scan giving a folder's own file before its sub-folders.
      tree.add(key, parts[j], j == parts.size() - 1 ? kOverlayNode : kFolderNode);
      key += parts[j] + kSep;
    }
  }
  return tree;
}

int sweep_empty_folders(const QString& labelsFolder) {
  return templates::RecyclingFolder(labelsFolder).remove_empty_folders();
}

QString tree_info_text(const workspace::MessageTable& messages, int removed) {
  QString text = workspace::MSG(messages, workspace::msg::kOverlaysTreeHint);
  if (removed > 0)
    text += QStringLiteral("\r\n") + workspace::MSG(messages, workspace::msg::kEmptyFoldersRemoved) +
            QStringLiteral(" (%1)").arg(removed);
  return text;
}

}  // namespace mainwindow
