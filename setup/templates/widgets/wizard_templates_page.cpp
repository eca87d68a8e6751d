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

QAction* menuAction(QMenu* menu, const char* name, const QString& text) {
  auto* a = menu->addAction(text);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

QString item_key(const QTreeWidgetItem* item) {
  return item != nullptr ? item->data(0, kTreeKeyRole).toString() : QString();
}

}  // namespace

TemplatesPage::TemplatesPage(TemplatesPageControls& controls, WizardPageKit& kit) : c_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(kStepTemplates);
  auto* labSelect = make_label(frame, "labTEMPL_LIST", QStringLiteral("Select a template to edit:"));
  c_.TreeView1 = new QTreeWidget(frame);
  c_.TreeView1->setObjectName(QStringLiteral("TreeView1"));
  c_.TreeView1->setHeaderHidden(true);
  c_.TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  c_.TreeView1->setMinimumWidth(330);
  c_.TreeView1->viewport()->installEventFilter(kit.window());
  c_.TreeView1->installEventFilter(kit.window());
  c_.txtLISTINFO = make_label(frame, "txtLISTINFO");

  auto* labPreview =
      make_label(frame, "labTEMPLDESCR", QStringLiteral("Selected template description/preview:"));
  c_.previewAreaT = new QWidget(frame);
  c_.previewAreaT->setObjectName(QStringLiteral("previewAreaT"));
  c_.previewAreaT->setFixedSize(400, 225);
  c_.pictPREVIEWT = make_scaled_picture(c_.previewAreaT, "pictPREVIEWT");
  c_.pictPREVIEWT->setGeometry(0, 0, 400, 225);
  c_.Picture1 = make_scaled_picture(frame, "Picture1");
  c_.Picture1->hide();
  c_.txtTEMPLPROPERTIES = make_label(frame, "txtTEMPLPROPERTIES");
  c_.txtTEMPLDESCR = new QPlainTextEdit(frame);
  c_.txtTEMPLDESCR->setObjectName(QStringLiteral("txtTEMPLDESCR"));
  c_.txtTEMPLDESCR->setReadOnly(true);

  auto* left = new QVBoxLayout;
  left->addWidget(labSelect);
  left->addWidget(c_.TreeView1, 1);
  left->addWidget(c_.txtLISTINFO);
  auto* right = new QVBoxLayout;
  right->addWidget(labPreview);
  right->addWidget(c_.previewAreaT);
  right->addWidget(c_.txtTEMPLPROPERTIES);
  right->addWidget(c_.txtTEMPLDESCR, 1);
  auto* row = new QHBoxLayout(frame);
  row->addLayout(left, 1);
  row->addSpacing(12);
  row->addLayout(right);
  build_menu();
}

void TemplatesPage::build_menu() {
  c_.mnuTEMPLATES = new QMenu(kit_.window());
  c_.mnuTEMPLATES->setObjectName(QStringLiteral("mnuTEMPLATES"));
  c_.mnuCOPY = menuAction(c_.mnuTEMPLATES, "mnuCOPY", QStringLiteral("Copy"));
  c_.mnuPASTE = menuAction(c_.mnuTEMPLATES, "mnuPASTE", QStringLiteral("Paste"));
  c_.mnuTEMPLATES->addSeparator();
  c_.mnuMKDIR = menuAction(c_.mnuTEMPLATES, "mnuMKDIR", QStringLiteral("Create folder"));
  c_.mnuMKTEMPL = menuAction(c_.mnuTEMPLATES, "mnuMKTEMPL", QStringLiteral("Create template here"));
  c_.mnuTEMPLATES->addSeparator();
  c_.mnuEDITTEMPL = menuAction(c_.mnuTEMPLATES, "mnuEDITTEMPL", QStringLiteral("Edit template"));
  c_.mnuTEMPLATES->addSeparator();
  c_.mnuREN = menuAction(c_.mnuTEMPLATES, "mnuREN", QStringLiteral("Rename"));
  c_.mnuDEL = menuAction(c_.mnuTEMPLATES, "mnuDEL", QStringLiteral("Delete"));
  c_.mnuUNDO = menuAction(c_.mnuTEMPLATES, "mnuUNDO", QStringLiteral("Undo"));
  for (QAction* a : c_.mnuTEMPLATES->actions()) {
    if (a->isSeparator()) continue;
    QObject::connect(a, &QAction::triggered, kit_.window(), [this, a] {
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
    if (!a->isEnabled() || !a->isVisible()) return;
    WizardTemplateTree& tree = kit_.wizard().tree_step();
    if (a == c_.mnuCOPY) tree.mnuCOPY_Click();
    if (a == c_.mnuPASTE) tree.mnuPASTE_Click();
    if (a == c_.mnuMKDIR) tree.mnuMKDIR_Click();
    if (a == c_.mnuMKTEMPL) tree.mnuMKTEMPL_Click();
    if (a == c_.mnuEDITTEMPL) tree.mnuEDITTEMPL_Click();
    if (a == c_.mnuREN) tree.mnuREN_Click();
    if (a == c_.mnuDEL) tree.mnuDEL_Click();
    if (a == c_.mnuUNDO) tree.mnuUNDO_Click();
  });
}

void TemplatesPage::show_menu() {
  menuOpen_ = true;
  menuChoice_ = nullptr;
  c_.mnuTEMPLATES->exec(QCursor::pos());
  menuOpen_ = false;
}

void TemplatesPage::event(QObject* watched, QEvent* event) {
  WizardTemplateTree& tree = kit_.wizard().tree_step();
  if (c_.TreeView1 != nullptr && watched == c_.TreeView1->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* e = static_cast<QMouseEvent*>(event);
      QTreeWidgetItem* item = c_.TreeView1->itemAt(e->pos());
      if (item != nullptr && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
        c_.TreeView1->setCurrentItem(item);
        const QString key = item_key(item);
        kit_.handle([&tree, key] { tree.TreeView1_NodeClick(key); });
      }
    } else if (event->type() == QEvent::MouseButtonRelease) {
      auto* e = static_cast<QMouseEvent*>(event);
      const int button = e->button() == Qt::RightButton ? 2 : 1;
      kit_.handle([&tree, button] { tree.TreeView1_MouseUp(button); });
      if (menuChoice_ != nullptr) {
        QAction* chosen = menuChoice_;
        menuChoice_ = nullptr;
        run_menu_action(chosen);
      }
    }
  } else if (watched == c_.TreeView1 && event->type() == QEvent::KeyRelease) {
    auto* e = static_cast<QKeyEvent*>(event);
    if (!e->isAutoRepeat()) {
      const QString key = item_key(c_.TreeView1->currentItem());
      const TreeKey k = tree_key(e);
      kit_.handle([&tree, key, k] { tree.TreeView1_KeyUp(key, k); });
    }
  }
}

void TemplatesPage::refresh_tree() {
  const QSignalBlocker blocker(c_.TreeView1);
  fill_tree_widget(c_.TreeView1, kit_.wizard().tree_step().tree(), items_);
}

void TemplatesPage::refresh_tree_state() {
  const WizardTemplateTree& tree = kit_.wizard().tree_step();
  if (QTreeWidgetItem* item = items_.value(tree.selected_node(), nullptr)) {
    const QSignalBlocker blocker(c_.TreeView1);
    c_.TreeView1->setCurrentItem(item);
    c_.TreeView1->scrollToItem(item);
  }
  c_.TreeView1->setEnabled(tree.tree_enabled());
  c_.txtLISTINFO->setText(tree.listInfo());
  const TreeMenu& m = tree.menu();
  c_.mnuCOPY->setEnabled(m.copy);
  c_.mnuPASTE->setEnabled(m.paste);
  c_.mnuMKDIR->setEnabled(m.mkdir);
  c_.mnuMKTEMPL->setEnabled(m.mktempl);
  c_.mnuEDITTEMPL->setEnabled(m.edit);
  c_.mnuREN->setEnabled(m.rename);
  c_.mnuDEL->setEnabled(m.del);
  c_.mnuUNDO->setVisible(m.undoVisible);
  c_.mnuUNDO->setEnabled(m.undoVisible);
  if (m.undoVisible) c_.mnuUNDO->setText(m.undoCaption);
}

void TemplatesPage::refresh_preview() {
  const TemplatePreview& p = kit_.wizard().tree_step().preview();
  show_picture(c_.pictPREVIEWT, p.picture, p.rect);
  c_.txtTEMPLPROPERTIES->setText(p.properties);
  c_.txtTEMPLDESCR->setPlainText(p.description);
}

}  // namespace templates
