/*
 * Builds the wizard's template step and carries input between its widgets and the tree logic
 * behind kit_.wizard().tree_step(). Mouse and key events arrive in event(), which turns them into
 * node keys, button numbers and TreeKey values and passes them on inside kit_.handle(). Results
 * come back through the refresh methods, which copy the logic's tree, menu flags and preview into
 * the widgets. refresh_tree() fills items_ and refresh_tree_state() looks the selected node up
 * there, so after a change to the tree the first must run before the second.
 */
#include "setup/templates/widgets/wizard_templates_page.h"

#include <QAction>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_preview.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_page_kit.h"
#include "setup/templates/widgets/wizard_widgets.h"

namespace templates {

using forms::make_label;
using forms::make_scaled_picture;

namespace {

// The modifiers are read when the key is released, so letting go of Ctrl before C gives kOther
// rather than kCtrlC. Delete and F2 count whatever modifiers are held.
TreeKey tree_key(const QKeyEvent* e) {
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  switch (e->key()) {
    case Qt::Key_Delete: return TreeKey::kDelete;
    case Qt::Key_F2: return TreeKey::kF2;
    case Qt::Key_C: return ctrl ? TreeKey::kCtrlC : TreeKey::kOther;
    case Qt::Key_V: return ctrl ? TreeKey::kCtrlV : TreeKey::kOther;
    case Qt::Key_E: return ctrl ? TreeKey::kCtrlE : TreeKey::kOther;
    default: return TreeKey::kOther;
  }
}

QAction* menu_action(QMenu* menu, const char* name, const QString& text) {
  auto* a = menu->addAction(text);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

// A null item gives an empty key, which is how the tree logic hears of a click or key with no node
// under it.
QString item_key(const QTreeWidgetItem* item) {
  return item != nullptr ? item->data(0, kTreeKeyRole).toString() : QString();
}

}  // namespace

TemplatesPage::TemplatesPage(TemplatesPageControls& controls, WizardPageKit& kit) : controls_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(WizardStep::kTemplates);
  auto* labSelect = make_label(frame, "labTEMPL_LIST", QStringLiteral("Select a template to edit:"));
  controls_.TreeView1 = new QTreeWidget(frame);
  controls_.TreeView1->setObjectName(QStringLiteral("TreeView1"));
  controls_.TreeView1->setHeaderHidden(true);
  controls_.TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  controls_.TreeView1->setMinimumWidth(330);
  // Both filters are needed: a scroll area's mouse events go to its viewport, while key events go
  // to the tree widget itself. event() tells the two apart by the watched object.
  controls_.TreeView1->viewport()->installEventFilter(kit.window());
  controls_.TreeView1->installEventFilter(kit.window());
  controls_.txtLISTINFO = make_label(frame, "txtLISTINFO");

  auto* labPreview = make_label(frame, "labTEMPLDESCR", QStringLiteral("Selected template description/preview:"));
  controls_.previewAreaT = new QWidget(frame);
  controls_.previewAreaT->setObjectName(QStringLiteral("previewAreaT"));
  controls_.previewAreaT->setFixedSize(400, 225);
  controls_.pictPREVIEWT = make_scaled_picture(controls_.previewAreaT, "pictPREVIEWT");
  controls_.pictPREVIEWT->setGeometry(0, 0, 400, 225);
  controls_.Picture1 = make_scaled_picture(frame, "Picture1");
  controls_.Picture1->hide();
  controls_.txtTEMPLPROPERTIES = make_label(frame, "txtTEMPLPROPERTIES");
  controls_.txtTEMPLDESCR = new QPlainTextEdit(frame);
  controls_.txtTEMPLDESCR->setObjectName(QStringLiteral("txtTEMPLDESCR"));
  controls_.txtTEMPLDESCR->setReadOnly(true);

  auto* left = new QVBoxLayout;
  left->addWidget(labSelect);
  left->addWidget(controls_.TreeView1, 1);
  left->addWidget(controls_.txtLISTINFO);
  auto* right = new QVBoxLayout;
  right->addWidget(labPreview);
  right->addWidget(controls_.previewAreaT);
  right->addWidget(controls_.txtTEMPLPROPERTIES);
  right->addWidget(controls_.txtTEMPLDESCR, 1);
  // Constructing the row with the frame as parent installs it as the frame's layout; the left and
  // right columns become its children when added.
  auto* row = new QHBoxLayout(frame);
  row->addLayout(left, 1);
  row->addSpacing(12);
  row->addLayout(right);
  build_menu();
}

void TemplatesPage::build_menu() {
  controls_.mnuTEMPLATES = new QMenu(kit_.window());
  controls_.mnuTEMPLATES->setObjectName(QStringLiteral("mnuTEMPLATES"));
  controls_.mnuCOPY = menu_action(controls_.mnuTEMPLATES, "mnuCOPY", QStringLiteral("Copy"));
  controls_.mnuPASTE = menu_action(controls_.mnuTEMPLATES, "mnuPASTE", QStringLiteral("Paste"));
  controls_.mnuTEMPLATES->addSeparator();
  controls_.mnuMKDIR = menu_action(controls_.mnuTEMPLATES, "mnuMKDIR", QStringLiteral("Create folder"));
  controls_.mnuMKTEMPL = menu_action(controls_.mnuTEMPLATES, "mnuMKTEMPL", QStringLiteral("Create template here"));
  controls_.mnuTEMPLATES->addSeparator();
  controls_.mnuEDITTEMPL = menu_action(controls_.mnuTEMPLATES, "mnuEDITTEMPL", QStringLiteral("Edit template"));
  controls_.mnuTEMPLATES->addSeparator();
  controls_.mnuREN = menu_action(controls_.mnuTEMPLATES, "mnuREN", QStringLiteral("Rename"));
  controls_.mnuDEL = menu_action(controls_.mnuTEMPLATES, "mnuDEL", QStringLiteral("Delete"));
  controls_.mnuUNDO = menu_action(controls_.mnuTEMPLATES, "mnuUNDO", QStringLiteral("Undo"));
  for (QAction* a : controls_.mnuTEMPLATES->actions()) {
    if (a->isSeparator()) continue;
    // The window is the connection's context, but the lambda uses this page, so the page must live
    // for as long as the menu's actions can fire.
    QObject::connect(a, &QAction::triggered, kit_.window(), [this, a] {
      // During show_menu() the choice is kept for event() to run after the menu's own event loop
      // has ended. An action triggered at another time has no menu to wait for and runs at once.
      if (menuOpen_) {
        menuChoice_ = a;  // runs once the menu has closed
      } else {
        run_menu_action(a);
      }
    });
  }
}

void TemplatesPage::run_menu_action(QAction* a) {
  kit_.handle([this, a] {
    // A choice can wait between the click and this call, so the action's state is checked again
    // here, against what the latest refresh_tree_state() left.
    if (!a->isEnabled() || !a->isVisible()) return;
    WizardTemplateTree& tree = kit_.wizard().tree_step();
    if (a == controls_.mnuCOPY) tree.mnuCOPY_Click();
    if (a == controls_.mnuPASTE) tree.mnuPASTE_Click();
    if (a == controls_.mnuMKDIR) tree.mnuMKDIR_Click();
    if (a == controls_.mnuMKTEMPL) tree.mnuMKTEMPL_Click();
    if (a == controls_.mnuEDITTEMPL) tree.mnuEDITTEMPL_Click();
    if (a == controls_.mnuREN) tree.mnuREN_Click();
    if (a == controls_.mnuDEL) tree.mnuDEL_Click();
    if (a == controls_.mnuUNDO) tree.mnuUNDO_Click();
  });
}

void TemplatesPage::show_menu() {
  menuOpen_ = true;
  menuChoice_ = nullptr;
  // exec() blocks in a nested event loop until the menu closes, and the triggered signal arrives
  // within that time. The flag must therefore be set before the call and cleared after it, and an
  // old choice dropped first so that closing the menu without choosing runs nothing.
  controls_.mnuTEMPLATES->exec(QCursor::pos());
  menuOpen_ = false;
}

void TemplatesPage::event(QObject* watched, QEvent* event) {
  WizardTemplateTree& tree = kit_.wizard().tree_step();
  if (controls_.TreeView1 != nullptr && watched == controls_.TreeView1->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* e = static_cast<QMouseEvent*>(event);
      // The position is relative to the viewport, which is what itemAt() expects.
      QTreeWidgetItem* item = controls_.TreeView1->itemAt(e->pos());
      if (item != nullptr && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
        // A right click selects the item too, so the menu that may follow acts on the node under
        // the pointer. The filter sees the press before the tree widget does, hence the explicit
        // selection.
        controls_.TreeView1->setCurrentItem(item);
        // The lambda takes the key and not the item, because item pointers die whenever
        // refresh_tree() refills the widget.
        const QString key = item_key(item);
        kit_.handle([&tree, key] { tree.TreeView1_NodeClick(key); });
      }
    } else if (event->type() == QEvent::MouseButtonRelease) {
      auto* e = static_cast<QMouseEvent*>(event);
      // The logic gets 2 for the right button and 1 for the others, the middle one included.
      const int button = e->button() == Qt::RightButton ? 2 : 1;
      kit_.handle([&tree, button] { tree.TreeView1_MouseUp(button); });
      // If handling the release opened the menu, exec() has returned by now and the choice is
      // waiting. It is cleared before it runs, so that a release event delivered during the action
      // cannot run it a second time.
      if (menuChoice_ != nullptr) {
        QAction* chosen = menuChoice_;
        menuChoice_ = nullptr;
        run_menu_action(chosen);
      }
    }
  } else if (watched == controls_.TreeView1 && event->type() == QEvent::KeyRelease) {
    auto* e = static_cast<QKeyEvent*>(event);
    // A held key can send a series of release events marked as auto-repeat; skipping them makes
    // one long press count once.
    if (!e->isAutoRepeat()) {
      const QString key = item_key(controls_.TreeView1->currentItem());
      const TreeKey k = tree_key(e);
      kit_.handle([&tree, key, k] { tree.TreeView1_KeyUp(key, k); });
    }
  }
}

void TemplatesPage::refresh_tree() {
  const QSignalBlocker blocker(controls_.TreeView1);
  fill_tree_widget(controls_.TreeView1, kit_.wizard().tree_step().tree(), items_);
}

void TemplatesPage::refresh_tree_state() {
  const WizardTemplateTree& tree = kit_.wizard().tree_step();
  // A selected key with no item in the map leaves the current item and the scroll position as they
  // are.
  if (QTreeWidgetItem* item = items_.value(tree.selected_node(), nullptr)) {
    const QSignalBlocker blocker(controls_.TreeView1);
    controls_.TreeView1->setCurrentItem(item);
    controls_.TreeView1->scrollToItem(item);
  }
  controls_.TreeView1->setEnabled(tree.tree_enabled());
  controls_.txtLISTINFO->setText(tree.list_info());
  const TreeMenu& m = tree.menu();
  controls_.mnuCOPY->setEnabled(m.copy);
  controls_.mnuPASTE->setEnabled(m.paste);
  controls_.mnuMKDIR->setEnabled(m.mkdir);
  controls_.mnuMKTEMPL->setEnabled(m.mktempl);
  controls_.mnuEDITTEMPL->setEnabled(m.edit);
  controls_.mnuREN->setEnabled(m.rename);
  controls_.mnuDEL->setEnabled(m.del);
  // Undo is hidden as well as disabled, and run_menu_action() refuses it on either ground. The
  // caption is set while it is visible; a hidden action keeps its last text.
  controls_.mnuUNDO->setVisible(m.undoVisible);
  controls_.mnuUNDO->setEnabled(m.undoVisible);
  if (m.undoVisible) controls_.mnuUNDO->setText(m.undoCaption);
}

void TemplatesPage::refresh_preview() {
  const TemplatePreview& p = kit_.wizard().tree_step().preview();
  show_picture(controls_.pictPREVIEWT, p.picture, p.rect);
  controls_.txtTEMPLPROPERTIES->setText(p.properties);
  controls_.txtTEMPLDESCR->setPlainText(p.description);
}

}  // namespace templates
