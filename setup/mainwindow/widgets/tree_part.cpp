#include "setup/mainwindow/widgets/tree_part.h"

#include <QTreeWidget>

#include "setup/mainwindow/hosted.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/workspace_tree.h"

namespace mainwindow {

namespace {

bool select_path(frmMAIN& w, const QString& path, bool overlayOnly) {
  const WorkspaceTree& tree = w.workspaceTree();
  const QString key = tree.find_path(path);
  const WorkspaceNode* node = tree.node(key);
  if (node == nullptr || (overlayOnly && !node->overlay())) return false;
  w.select_tree_node(key);
  return true;
}

}  // namespace

void install_tree_part(frmMAIN& w) {
  HostedParts& h = hosted();
  h.fillTree = [&w](const QString& key) { w.fill_tree(key); };
  h.selectCurrentNode = [&w] { w.select_tree_node(w.workspaceTree().CurrentNode); };
  h.currentNodeIsOverlay = [&w] {
    const WorkspaceNode* node = w.workspaceTree().node(w.workspaceTree().CurrentNode);
    return node != nullptr && node->overlay();
  };
  h.showCurrentNode = [&w] {
    if (QTreeWidgetItem* item = w.TreeView1->currentItem()) w.TreeView1->scrollToItem(item);
  };
  h.selectTreeNode = [&w](const QString& path) { return select_path(w, path, false); };
  h.selectTreeOverlay = [&w](const QString& path) { return select_path(w, path, true); };
  h.currentNodePath = [&w] { return w.workspaceTree().node_overlay_path(w.workspaceTree().CurrentNode); };
  h.showOverlayProperties = [&w] { w.show_overlay_panel(); };
  h.showLoadResults = [&w] { w.show_load_results(); };
}

}  // namespace mainwindow
