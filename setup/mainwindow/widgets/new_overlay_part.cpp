// "+" and "++": a new overlay in the tree's current folder (the folder
// around it when an overlay is selected), made through the add-overlay
// dialog or the template wizard, then added to the tree and shown selected.

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/mainwindow/widgets/part_widgets.h"
#include "setup/templates/new_overlays.h"
#include "setup/templates/widgets/open_new_overlay.h"
#include "setup/workspace/owner.h"

namespace mainwindow {

using forms::make_button;
using forms::ReentryGuard;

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

// A new overlay is added to the tree below its folder and shown selected
// (which opens it); without one the node that was current opens again, so
// the open overlay has its own tables back.
void show_new_overlay(TreeOps& tree, const QString& target, const QString& name) {
  if (name.isEmpty() || !tree.add_overlay_node(target, name)) tree.select_current_node();
}

}  // namespace

NewOverlayPart::NewOverlayPart(frmMAIN& window, workspace::StateOwner& owner, templates::TemplatesOwner& wizardState,
                               TreeOps& tree, templates::WizardServices& wizard, LoadOps& load, bool& dialogBusy)
    : QObject(&window),
      window_(window),
      owner_(owner),
      wizardState_(wizardState),
      tree_(tree),
      wizard_(wizard),
      load_(load),
      dialogBusy_(dialogBusy) {
  setObjectName(QStringLiteral("NewOverlayPart"));
  QWidget* frame = window.frameSELECT;
  cmdADD_ITEM = make_button(frame, "cmdADD_ITEM", QStringLiteral("+"), 3420, 45, 480, 390);
  cmdADD_ITEM->setToolTip(QStringLiteral("Add new Overlay based on a template. Manage templates for Overlays."));
  cmdADD_ITEM_TEMPL = make_button(frame, "cmdADD_ITEM_TEMPL", QStringLiteral("++"), 3960, 45, 480, 390);
  cmdADD_ITEM_TEMPL->setToolTip(QStringLiteral("Add new Overlay from the scratch (creating a new template for it)."));
  // Their place in stacking and tab order: right after the tree's caption,
  // before the tree part's tree (a window without one has none).
  if (QWidget* treeView = frame->findChild<QWidget*>(QStringLiteral("TreeView1"), Qt::FindDirectChildrenOnly))
    place_before(treeView, {cmdADD_ITEM, cmdADD_ITEM_TEMPL});
  connect(cmdADD_ITEM, &QPushButton::clicked, this, [this] { cmdADD_ITEM_Click(); });
  connect(cmdADD_ITEM_TEMPL, &QPushButton::clicked, this, [this] { cmdADD_ITEM_TEMPL_Click(); });
}

void NewOverlayPart::cmdADD_ITEM_Click() {
  if (load_.run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (!guard || !tree_.leave_open_overlay()) return;
  const QString target = new_overlay_target(tree_);
  templates::WindowNewOverlayServices windows(&window_, owner_, wizardState_, wizard_);
  show_new_overlay(tree_, target, templates::add_overlay_from_template(owner_, target, windows));
}

void NewOverlayPart::cmdADD_ITEM_TEMPL_Click() {
  if (load_.run_active()) return;
  ReentryGuard guard(dialogBusy_);
  if (!guard || !tree_.leave_open_overlay()) return;
  const QString target = new_overlay_target(tree_);
  templates::WindowNewOverlayServices windows(&window_, owner_, wizardState_, wizard_);
  show_new_overlay(tree_, target, templates::add_overlay_from_scratch(owner_, target, windows));
}

NewOverlayPart* new_overlay_part(frmMAIN& window) {
  return window.findChild<NewOverlayPart*>(QStringLiteral("NewOverlayPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
