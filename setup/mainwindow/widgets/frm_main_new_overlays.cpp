// "+" and "++": a new overlay in the tree's current folder (the folder
// around it when an overlay is selected), made through the add-overlay
// dialog or the template wizard, then shown selected in a refilled tree.

#include <QPushButton>

#include "setup/forms/reentry.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/templates/new_overlays.h"
#include "setup/templates/widgets/open_new_overlay.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"

namespace mainwindow {

namespace {

// The folder a new overlay goes into, relative to the labels folder; an
// overlay's own folder is never one.
QString new_overlay_target(TreeOps& tree) {
  QString path = tree.current_node_path();
  if (tree.current_node_is_overlay()) {
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    path = cut < 0 ? QString() : path.left(cut);
    tree.select_tree_node(path);
  }
  return path;
}

// The tree's key of an overlay: the root's text and "/", then each level of
// its folder and "/".
QString overlay_node_key(const QString& target, const QString& name) {
  QString key = workspace::MSG(workspace::msg::kAllOverlays) + QLatin1Char('/');
  if (!target.isEmpty()) key += target + QLatin1Char('/');
  return key + name + QLatin1Char('/');
}

// A new overlay is shown selected (which opens it); without one the node
// that was current opens again, so the open overlay has its own tables back.
void show_new_overlay(TreeOps& tree, const QString& target, const QString& name) {
  if (name.isEmpty()) {
    tree.select_current_node();
    return;
  }
  tree.fill_tree(overlay_node_key(target, name));
}

}  // namespace

void frmMAIN::cmdADD_ITEM_Click() {
  if (run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  const QString target = new_overlay_target(*parts_.tree);
  templates::WindowNewOverlayServices windows(this, owner_, *parts_.wizard);
  show_new_overlay(*parts_.tree, target, templates::add_overlay_from_template(owner_, target, windows));
}

void frmMAIN::cmdADD_ITEM_TEMPL_Click() {
  if (run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  const QString target = new_overlay_target(*parts_.tree);
  templates::WindowNewOverlayServices windows(this, owner_, *parts_.wizard);
  show_new_overlay(*parts_.tree, target, templates::add_overlay_from_scratch(owner_, target, windows));
}

NewOverlayPart::NewOverlayPart(frmMAIN& window) : QObject(&window) {
  setObjectName(QStringLiteral("NewOverlayPart"));
  connect(window.cmdADD_ITEM, &QPushButton::clicked, this, [&window] { window.cmdADD_ITEM_Click(); });
  connect(window.cmdADD_ITEM_TEMPL, &QPushButton::clicked, this, [&window] { window.cmdADD_ITEM_TEMPL_Click(); });
}

}  // namespace mainwindow
