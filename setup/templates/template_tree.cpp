/*
 * Keeps the folders of the templates folder as a flat list of nodes whose text keys carry the
 * hierarchy: a child's key is its parent's key, its own name and '/'. Filling scans the disk
 * through common::FolderTree and hands each path to add one component at a time; the lookups
 * search the list from the front. Node pointers handed out point into that list, so a later reset,
 * fill, add or remove can leave them dangling.
 */
#include "setup/templates/template_tree.h"

#include <QStringList>

#include <algorithm>

#include "common/foldertree.h"
#include "platform/names.h"
#include "setup/templates/template_folders.h"
#include "setup/workspace/state.h"

namespace templates {

void TemplateTree::reset(const QString& rootText) {
  rootKey_ = rootText + QLatin1Char('/');
  nodes_.clear();
  nodes_.push_back(TreeNode{rootKey_, QString(), rootText, QLatin1Char('f')});
}

void TemplateTree::fill(const workspace::WorkspaceSettings& settings, const QString& rootText) {
  reset(rootText);
  common::FolderTree tree;
  tree.scan(settings.TemplatesFolder, false, false);
  const common::StringList dirs = tree.TreeDirsRel;
  for (const QString& relative : dirs) {
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.first() == QLatin1String(kRecycleFolderName)) continue;
    QString key = rootKey_;
    // Walks from the root down, so missing ancestors get their nodes before the child; add keeps
    // an existing node, and only the last component is tested for being a template.
    for (int i = 0; i < parts.size(); ++i) {
      const QString parent = key;
      key += parts[i] + QLatin1Char('/');
      QChar tag = QLatin1Char('f');
      if (i == parts.size() - 1 && is_template_folder(templates_path(settings, node_path(key)))) tag = QLatin1Char('t');
      add(parent, parts[i], tag);
    }
  }
}

bool TemplateTree::add(const QString& parentKey, const QString& text, QChar tag) {
  if (node(parentKey) == nullptr) return false;
  const QString key = parentKey + text + QLatin1Char('/');
  if (node(key) == nullptr) nodes_.push_back(TreeNode{key, parentKey, text, tag});
  return true;
}

void TemplateTree::remove(const QString& key) {
  if (key == rootKey_) return;
  // Keys end in '/', so removing "R/ab/" also takes "R/ab/c/" but leaves "R/abc/".
  nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(), [&](const TreeNode& n) { return n.key.startsWith(key); }),
               nodes_.end());
}

const TreeNode* TemplateTree::node(const QString& key) const {
  for (const TreeNode& n : nodes_) {
    if (n.key == key) return &n;
  }
  return nullptr;
}

QString TemplateTree::node_path(const QString& key) const {
  if (!key.startsWith(rootKey_)) return QString();
  // With root key "R/", the key "R/a/b/" loses the root key and the last '/' and gives "a/b"; the
  // root itself gives "".
  QString path = key.mid(prefix_length() - 1);
  path.chop(1);
  return path;
}

QString TemplateTree::key_of(const QString& relative) const {
  return relative.isEmpty() ? rootKey_ : rootKey_ + relative + QLatin1Char('/');
}

std::vector<const TreeNode*> TemplateTree::children(const QString& key) const {
  std::vector<const TreeNode*> out;
  for (const TreeNode& n : nodes_) {
    // Without the second test an empty key would match the root, whose parentKey is empty.
    if (n.parentKey == key && !key.isEmpty()) out.push_back(&n);
  }
  std::sort(out.begin(), out.end(),
            [](const TreeNode* a, const TreeNode* b) { return platform::name_less(a->text, b->text); });
  return out;
}

bool TemplateTree::has_children(const QString& key) const {
  return std::any_of(nodes_.begin(), nodes_.end(),
                     [&](const TreeNode& n) { return n.parentKey == key && !key.isEmpty(); });
}

}  // namespace templates
