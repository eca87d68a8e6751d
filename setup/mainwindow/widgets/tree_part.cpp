#include "setup/mainwindow/widgets/tree_part.h"

#include <QTreeWidget>

#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/workspace_tree.h"
#include "setup/workspace/owner.h"

namespace mainwindow {

TreePart::TreePart(frmMAIN& window, workspace::StateOwner& owner) : QObject(&window), w_(window) {
  setObjectName(QStringLiteral("TreePart"));
  connect(&owner, &workspace::StateOwner::changed, this, [this](workspace::Aspect aspect) {
    if (aspect == workspace::Aspect::kMachines) w_.show_bound_machines();
  });
}

bool TreePart::select_path(const QString& path, bool overlayOnly) {
  const WorkspaceTree& tree = w_.workspace_tree();
  const QString key = tree.find_path(path);
  const WorkspaceNode* node = tree.node(key);
  if (node == nullptr || (overlayOnly && !node->overlay())) return false;
  w_.select_tree_node(key);
  return true;
}

void TreePart::fill_tree(const QString& keyToSelect) { w_.fill_tree(keyToSelect); }

void TreePart::select_current_node() { w_.select_tree_node(w_.workspace_tree().CurrentNode); }

bool TreePart::current_node_is_overlay() {
  const WorkspaceNode* node = w_.workspace_tree().node(w_.workspace_tree().CurrentNode);
  return node != nullptr && node->overlay();
}

void TreePart::show_current_node() {
  if (QTreeWidgetItem* item = w_.TreeView1->currentItem()) w_.TreeView1->scrollToItem(item);
}

bool TreePart::select_tree_node(const QString& path) { return select_path(path, false); }
bool TreePart::select_tree_overlay(const QString& path) { return select_path(path, true); }

QString TreePart::current_node_path() { return w_.workspace_tree().node_overlay_path(w_.workspace_tree().CurrentNode); }

void TreePart::show_overlay_properties() { w_.show_overlay_panel(); }
void TreePart::show_load_results() { emit load_results_wanted(); }

TreePart* tree_part(frmMAIN& window) {
  return window.findChild<TreePart*>(QStringLiteral("TreePart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
