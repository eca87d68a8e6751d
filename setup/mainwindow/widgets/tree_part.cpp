#include "setup/mainwindow/widgets/tree_part.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

#include <initializer_list>
#include <vector>

#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/part_widgets.h"
#include "setup/mainwindow/workspace_tree.h"
#include "setup/workspace/owner.h"

namespace mainwindow {

namespace {

// The first of the frames of `names` that frameSELECT holds (the overlay
// frames the window or the parts made before this one built); nullptr when
// it holds none.
QWidget* first_frame(QWidget* frameSelect, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (auto* w = frameSelect->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) return w;
  }
  return nullptr;
}

}  // namespace

TreePart::TreePart(frmMAIN& window, workspace::StateOwner& owner, DeviceOps& devices)
    : QObject(&window), window_(window), owner_(owner), devices_(devices) {
  setObjectName(QStringLiteral("TreePart"));
  build_tree();
  build_overlay_panel();
  place_widgets();
  connect(&owner, &workspace::StateOwner::changed, this, [this](workspace::Aspect aspect) {
    if (aspect == workspace::Aspect::kMachines) show_bound_machines();
    if (aspect == workspace::Aspect::kAppState || aspect == workspace::Aspect::kEverything) follow_app_state();
  });
}

TreePart::~TreePart() = default;

// Their place in stacking and tab order: the tree with its texts after the
// tree's caption and before the overlay frames, the overlay panel after the
// field panel and before the playback panel (or, without one, the load
// frame). The tree view's own inner widgets go along with it in the focus
// chain.
void TreePart::place_widgets() {
  QWidget* frame = window_.frameSELECT;
  std::vector<QWidget*> inner = tab_chain(TreeView1);
  inner.erase(inner.begin());
  if (QWidget* next = first_frame(frame, {"frameITEMSET", "framePLAY", "frameLOAD"})) {
    place_before(next, {TreeView1, txtLISTINFO, labANALYSING});
    place_chain_before(txtLISTINFO, inner);
  }
  if (QWidget* next = first_frame(frame, {"framePLAY", "frameLOAD"}))
    place_before(next, {framePROPERTIES, labMACHINEPROPERTIES});
}

bool TreePart::select_path(const QString& path, bool overlayOnly) {
  const QString key = tree_->find_path(path);
  const WorkspaceNode* node = tree_->node(key);
  if (node == nullptr || (overlayOnly && !node->overlay())) return false;
  select_node(key);
  return true;
}

void TreePart::select_current_node() { select_node(tree_->CurrentNode); }

bool TreePart::current_node_is_overlay() {
  const WorkspaceNode* node = tree_->node(tree_->CurrentNode);
  return node != nullptr && node->overlay();
}

void TreePart::show_current_node() {
  if (QTreeWidgetItem* item = TreeView1->currentItem()) TreeView1->scrollToItem(item);
}

bool TreePart::select_tree_node(const QString& path) { return select_path(path, false); }
bool TreePart::select_tree_overlay(const QString& path) { return select_path(path, true); }

bool TreePart::add_overlay_node(const QString& folder, const QString& name) {
  const QString parent = tree_->find_path(folder);
  if (!tree_->contains(parent)) return false;
  set_current_node(parent);
  const QString key = add_tree_node(parent, name, kOverlayNode);
  if (key.isEmpty()) return false;
  select_node(key);
  return true;
}

QString TreePart::current_node_path() { return tree_->node_overlay_path(tree_->CurrentNode); }

void TreePart::show_load_results() { emit load_results_wanted(); }

TreePart* tree_part(frmMAIN& window) {
  return window.findChild<TreePart*>(QStringLiteral("TreePart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
