// "+" and "++": a new overlay in the tree's current folder (the folder
// around it when an overlay is selected), made through the add-overlay
// dialog or the template wizard, then shown selected in a refilled tree.

#include <QPushButton>

#include "setup/mainwindow/hosted.h"
#include "setup/forms/reentry.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/templates/new_overlays.h"
#include "setup/templates/widgets/open_new_overlay.h"
#include "setup/workspace/messages.h"

namespace mainwindow {

namespace {

// The folder a new overlay goes into, relative to the labels folder; an
// overlay's own folder is never one.
QString new_overlay_target() {
  HostedParts& h = hosted();
  QString path = h.currentNodePath();
  if (h.currentNodeIsOverlay()) {
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    path = cut < 0 ? QString() : path.left(cut);
    h.selectTreeNode(path);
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
void show_new_overlay(const QString& target, const QString& name) {
  if (name.isEmpty()) {
    hosted().selectCurrentNode();
    return;
  }
  hosted().fillTree(overlay_node_key(target, name));
}

}  // namespace

void frmMAIN::cmdADD_ITEM_Click() {
  if (run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  const QString target = new_overlay_target();
  show_new_overlay(target, templates::add_overlay_from_template(target, templates::new_overlay_window_services(this)));
}

void frmMAIN::cmdADD_ITEM_TEMPL_Click() {
  if (run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  const QString target = new_overlay_target();
  show_new_overlay(target, templates::add_overlay_from_scratch(target, templates::new_overlay_window_services(this)));
}

void install_new_overlay_part(frmMAIN& w) {
  QObject::connect(w.cmdADD_ITEM, &QPushButton::clicked, &w, [&w] { w.cmdADD_ITEM_Click(); });
  QObject::connect(w.cmdADD_ITEM_TEMPL, &QPushButton::clicked, &w, [&w] { w.cmdADD_ITEM_TEMPL_Click(); });
}

}  // namespace mainwindow
