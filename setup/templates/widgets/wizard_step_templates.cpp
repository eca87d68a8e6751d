// Step 1 of the wizard window: the template tree, its preview and menu.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "setup/templates/widgets/wizard_widgets.h"

namespace templates {

using mainwindow::make_label;
using mainwindow::make_scaled_picture;

namespace {

// Builds the template step and turns its raw input into calls on wizard_->tree_step(). Mouse
// events of the tree's viewport and key releases of the tree arrive in eventFilter, and menu
// entries end in run_menu_action. An entry picked while the menu is open is only noted in
// menuChoice_ and runs after the mouse release has been handled. The refresh methods copy the
// tree, the selection, the menu state and the preview back into the widgets. refresh_tree_state
// finds its items through items_, which refresh_tree hands to the filling function, so a changed
// tree needs refresh_tree first.
TreeKey tree_key(const QKeyEvent* e) {
  // Only the Ctrl bit is tested, so Ctrl+Shift+C also counts as kCtrlC, while a plain C is kOther.
  // Delete and F2 count with any modifier.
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

// The menu owns the new action, so the member pointers stay valid as long as the menu lives.
QAction* menuAction(QMenu* menu, const char* name, const QString& text) {
  auto* a = menu->addAction(text);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

}  // namespace

void frmTEMPL_WIZARD::build_templates_step() {
  QGroupBox* frame = stepFrame(kStepTemplates);
  auto* labSelect = make_label(frame, "labTEMPL_LIST", QStringLiteral("Select a template to edit:"));
  TreeView1 = new QTreeWidget(frame);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  // Keeps the tree from opening an editor of its own on F2 or a double click; F2 reaches the step
  // as TreeKey::kF2.
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setMinimumWidth(330);
  // Two filters are needed: mouse events go to the viewport, key events to the tree widget itself.
  TreeView1->viewport()->installEventFilter(this);
  TreeView1->installEventFilter(this);
  txtLISTINFO = make_label(frame, "txtLISTINFO");

  auto* labPreview =
      make_label(frame, "labTEMPLDESCR", QStringLiteral("Selected template description/preview:"));
  previewAreaT = new QWidget(frame);
  previewAreaT->setObjectName(QStringLiteral("previewAreaT"));
  previewAreaT->setFixedSize(400, 225);
  pictPREVIEWT = make_scaled_picture(previewAreaT, "pictPREVIEWT");
  // Picture coordinates start at the corner of previewAreaT; refresh_preview later passes the
  // rectangle for the current picture.
  pictPREVIEWT->setGeometry(0, 0, 400, 225);
  Picture1 = make_scaled_picture(frame, "Picture1");
  Picture1->hide();
  txtTEMPLPROPERTIES = make_label(frame, "txtTEMPLPROPERTIES");
  txtTEMPLDESCR = new QPlainTextEdit(frame);
  txtTEMPLDESCR->setObjectName(QStringLiteral("txtTEMPLDESCR"));
  txtTEMPLDESCR->setReadOnly(true);

  auto* left = new QVBoxLayout;
  left->addWidget(labSelect);
  left->addWidget(TreeView1, 1);
  left->addWidget(txtLISTINFO);
  auto* right = new QVBoxLayout;
  right->addWidget(labPreview);
  right->addWidget(previewAreaT);
  right->addWidget(txtTEMPLPROPERTIES);
  right->addWidget(txtTEMPLDESCR, 1);
  auto* row = new QHBoxLayout(frame);
  row->addLayout(left, 1);
  row->addSpacing(12);
  row->addLayout(right);

  mnuTEMPLATES = new QMenu(this);
  mnuTEMPLATES->setObjectName(QStringLiteral("mnuTEMPLATES"));
  mnuCOPY = menuAction(mnuTEMPLATES, "mnuCOPY", QStringLiteral("Copy"));
  mnuPASTE = menuAction(mnuTEMPLATES, "mnuPASTE", QStringLiteral("Paste"));
  mnuTEMPLATES->addSeparator();
  mnuMKDIR = menuAction(mnuTEMPLATES, "mnuMKDIR", QStringLiteral("Create folder"));
  mnuMKTEMPL = menuAction(mnuTEMPLATES, "mnuMKTEMPL", QStringLiteral("Create template here"));
  mnuTEMPLATES->addSeparator();
  mnuEDITTEMPL = menuAction(mnuTEMPLATES, "mnuEDITTEMPL", QStringLiteral("Edit template"));
  mnuTEMPLATES->addSeparator();
  mnuREN = menuAction(mnuTEMPLATES, "mnuREN", QStringLiteral("Rename"));
  mnuDEL = menuAction(mnuTEMPLATES, "mnuDEL", QStringLiteral("Delete"));
  mnuUNDO = menuAction(mnuTEMPLATES, "mnuUNDO", QStringLiteral("Undo"));
  for (QAction* a : mnuTEMPLATES->actions()) {
    if (a->isSeparator()) continue;
    // One handler serves all entries and passes the action itself on. Outside an open menu, for
    // example when code triggers the action, the entry runs at once.
    connect(a, &QAction::triggered, this, [this, a] {
      if (menuOpen_) {
        menuChoice_ = a;  // runs once the menu has closed
      } else {
        run_menu_action(a);
      }
    });
  }
}

void frmTEMPL_WIZARD::run_menu_action(QAction* a) {
  handle([this, a] {
    // The state is tested when the entry runs and not when it was picked, as the two can be apart
    // in time. A disabled or hidden entry then does nothing.
    if (!a->isEnabled() || !a->isVisible()) return;
    if (a == mnuCOPY) wizard_->tree_step().mnuCOPY_Click();
    if (a == mnuPASTE) wizard_->tree_step().mnuPASTE_Click();
    if (a == mnuMKDIR) wizard_->tree_step().mnuMKDIR_Click();
    if (a == mnuMKTEMPL) wizard_->tree_step().mnuMKTEMPL_Click();
    if (a == mnuEDITTEMPL) wizard_->tree_step().mnuEDITTEMPL_Click();
    if (a == mnuREN) wizard_->tree_step().mnuREN_Click();
    if (a == mnuDEL) wizard_->tree_step().mnuDEL_Click();
    if (a == mnuUNDO) wizard_->tree_step().mnuUNDO_Click();
  });
}

void frmTEMPL_WIZARD::show_template_menu() {
  // exec() runs an event loop of its own until the menu closes, and a picked entry is triggered
  // inside it. The flag tells the handler to store that entry, which eventFilter starts later.
  menuOpen_ = true;
  // Clearing the old choice first means that a menu closed without a pick leaves nothing to run.
  menuChoice_ = nullptr;
  mnuTEMPLATES->exec(QCursor::pos());
  menuOpen_ = false;
}

QString frmTEMPL_WIZARD::keyOf(const QTreeWidgetItem* item) const {
  // No item gives an empty key, as happens on a key release while the tree has no current item.
  return item != nullptr ? item->data(0, kTreeKeyRole).toString() : QString();
}

bool frmTEMPL_WIZARD::eventFilter(QObject* watched, QEvent* event) {
  // The image step sees the event first; what it consumes goes no further.
  if (image_edit_event(watched, event)) return true;
  // The filter may be called for other widgets before the tree exists, hence the test for null.
  if (TreeView1 != nullptr && watched == TreeView1->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* e = static_cast<QMouseEvent*>(event);
      QTreeWidgetItem* item = TreeView1->itemAt(e->pos());
      if (item != nullptr && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
        // The filter runs before the tree's own handling, so the item is made current here, for
        // the right button too. The menu then belongs to the item under the pointer.
        TreeView1->setCurrentItem(item);
        // The key is copied as text, so the call below does not depend on the item, which a
        // rebuilt tree may have replaced.
        const QString key = keyOf(item);
        handle([this, key] { wizard_->tree_step().TreeView1_NodeClick(key); });
      }
    } else if (event->type() == QEvent::MouseButtonRelease) {
      auto* e = static_cast<QMouseEvent*>(event);
      // The step gets 2 for the right button and 1 for any other.
      const int button = e->button() == Qt::RightButton ? 2 : 1;
      handle([this, button] { wizard_->tree_step().TreeView1_MouseUp(button); });
      if (menuChoice_ != nullptr) {
        QAction* chosen = menuChoice_;
        // Cleared before the entry runs, so that another release arriving while it works cannot
        // start it a second time.
        menuChoice_ = nullptr;
        run_menu_action(chosen);
      }
    }
  } else if (watched == TreeView1 && event->type() == QEvent::KeyRelease) {
    auto* e = static_cast<QKeyEvent*>(event);
    // A key held down sends repeated releases; they are skipped, so one stroke gives one call.
    if (!e->isAutoRepeat()) {
      const QString key = keyOf(TreeView1->currentItem());
      const TreeKey k = tree_key(e);
      handle([this, key, k] { wizard_->tree_step().TreeView1_KeyUp(key, k); });
    }
  }
  // Events that are only watched here still reach the widget, so the tree goes on selecting and
  // scrolling as usual.
  return QDialog::eventFilter(watched, event);
}

void frmTEMPL_WIZARD::refresh_tree() {
  // Filling the tree changes the current item, which should not be reported as a selection.
  const QSignalBlocker blocker(TreeView1);
  fill_tree_widget(TreeView1, wizard_->tree_step().tree(), items_);
}

void frmTEMPL_WIZARD::refresh_tree_state() {
  // A node that is not in items_ leaves the present selection as it is.
  if (QTreeWidgetItem* item = items_.value(wizard_->tree_step().selected_node(), nullptr)) {
    const QSignalBlocker blocker(TreeView1);
    TreeView1->setCurrentItem(item);
    // Scrolling to the item also opens collapsed parents, so the selected node can be seen.
    TreeView1->scrollToItem(item);
  }
  TreeView1->setEnabled(wizard_->tree_step().tree_enabled());
  txtLISTINFO->setText(wizard_->tree_step().listInfo());
  const TreeMenu& m = wizard_->tree_step().menu();
  mnuCOPY->setEnabled(m.copy);
  mnuPASTE->setEnabled(m.paste);
  mnuMKDIR->setEnabled(m.mkdir);
  mnuMKTEMPL->setEnabled(m.mktempl);
  mnuEDITTEMPL->setEnabled(m.edit);
  mnuREN->setEnabled(m.rename);
  mnuDEL->setEnabled(m.del);
  // Undo is hidden when there is nothing to undo, while the other entries are only greyed. Both
  // flags are set alike because run_menu_action tests them both.
  mnuUNDO->setVisible(m.undoVisible);
  mnuUNDO->setEnabled(m.undoVisible);
  // Without an undo the old caption stays, unseen, until the next one replaces it.
  if (m.undoVisible) mnuUNDO->setText(m.undoCaption);
}

void frmTEMPL_WIZARD::refresh_preview() {
  const TemplatePreview& p = wizard_->tree_step().preview();
  show_picture(pictPREVIEWT, p.picture, p.rect);
  txtTEMPLPROPERTIES->setText(p.properties);
  // The description is set as plain text, so characters that look like markup are shown as they
  // are.
  txtTEMPLDESCR->setPlainText(p.description);
}

}  // namespace templates
