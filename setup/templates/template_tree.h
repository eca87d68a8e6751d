#pragma once
// The tree of the templates folder: a root node for the folder itself and
// one node per folder below it, a template (tag 't') or a plain folder
// ('f'); the recycle folder and everything in it have no node. A node's key
// is the root's key followed by the folder's relative path and '/'.

#include <QChar>
#include <QString>

#include <vector>

namespace workspace {
struct WorkspaceSettings;
}

namespace templates {

struct TreeNode {
  QString key;
  QString parentKey;  // "" for the root
  QString text;
  QChar tag;  // 't' template, 'f' folder
};

class TemplateTree {
 public:
  // Only the root node, with this text (its key is the text and '/').
  void reset(const QString& rootText);
  // reset, then one node per folder of the templates folder of `settings`.
  void fill(const workspace::WorkspaceSettings& settings, const QString& rootText);

  const QString& root_key() const { return rootKey_; }
  // The length of the root's key + 1, where a node's path starts.
  int prefix_length() const { return rootKey_.size() + 1; }

  // Adds a child node; an existing key keeps its node. False when the
  // parent is unknown.
  bool add(const QString& parentKey, const QString& text, QChar tag);
  // Removes the node and everything below it.
  void remove(const QString& key);

  const TreeNode* node(const QString& key) const;
  // The node's folder relative to the templates folder; "" for the root.
  QString node_path(const QString& key) const;
  // The key of the folder at the relative path.
  QString key_of(const QString& relative) const;
  // The node's children in name order (without regard to case).
  std::vector<const TreeNode*> children(const QString& key) const;
  bool has_children(const QString& key) const;
  const std::vector<TreeNode>& nodes() const { return nodes_; }

 private:
  QString rootKey_;
  std::vector<TreeNode> nodes_;
};

}  // namespace templates
