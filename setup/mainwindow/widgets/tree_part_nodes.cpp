// The tree part's workspace tree TreeView1: filling it from the labels
// folder, selecting and opening nodes (the open step), the context menu
// mnuITEMS with its enabling rules, and the keyboard shortcuts. The
// commands themselves run through the tree commands' part.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

#include "platform/names.h"
#include "platform/paths.h"
#include "setup/forms/reentry.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/field_editor.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/mainwindow/work_modes.h"
#include "setup/mainwindow/workspace_tree.h"
#include "setup/templates/recycling_folder.h"
#include "setup/templates/template_folders.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

using forms::make_label;
using forms::place;
using forms::ReentryGuard;
using forms::set_bold;

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;

// Children in name order without regard to case.
class TreeItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override { return platform::name_less(text(0), other.text(0)); }
};

// The tree's image list: 1 a folder, 2 an overlay.
QIcon tree_picture(char tag) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (tag == kOverlayNode) {
    p.setPen(QColor(0x37, 0x47, 0x4F));
    p.setBrush(QColor(0xEC, 0xEF, 0xF1));
    p.drawRect(QRectF(1.5, 2.5, 13, 10));
    p.fillRect(QRectF(3, 8, 10, 3), QColor(0x15, 0x65, 0xC0));
    p.fillRect(QRectF(6, 13, 4, 2), QColor(0x37, 0x47, 0x4F));
  } else {
    p.setPen(QColor(0xB2, 0x82, 0x1E));
    p.setBrush(QColor(0xF4, 0xC4, 0x4E));
    p.drawRect(QRectF(1.5, 3.5, 5, 2));
    p.drawRect(QRectF(1.5, 5.5, 13, 8));
  }
  return QIcon(pixmap);
}

QString item_key(const QTreeWidgetItem* item) {
  return item == nullptr ? QString() : item->data(0, kKeyRole).toString();
}

}  // namespace

// TreeView1's mouse and key events: a left or right press makes the node
// under the pointer current (NodeClick), every release runs the open step,
// so the context menu acts on the node the operator pointed at. A press on
// a node's expand mark (left of its text) only opens or closes its branch:
// the current node stays. A key release opens the node the keyboard moved
// to and runs its shortcut (a letter that went down with Ctrl counts with
// it).
class TreePart::Events : public QObject {
 public:
  Events(TreePart& part, QTreeWidget* tree) : QObject(tree), part_(part), tree_(tree), viewport_(tree->viewport()) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == viewport_ &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick))
      return mouse(type, static_cast<QMouseEvent*>(event));
    if (watched == tree_ && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
      if (key->isAutoRepeat()) return false;
      if (type == QEvent::KeyPress) {
        part_.tree_key_down(key->key(), ctrl);
      } else {
        part_.tree_key_up(key->key(), ctrl);
      }
    }
    return false;
  }

 private:
  bool mouse(QEvent::Type type, QMouseEvent* m) {
    // A disabled tree's viewport still passes its mouse events through this
    // filter: they are the tree's no more than any other of its clicks.
    if (!tree_->isEnabled()) return true;
    const bool right = m->button() == Qt::RightButton;
    if (type == QEvent::MouseButtonPress && (right || m->button() == Qt::LeftButton)) {
      QTreeWidgetItem* item = tree_->itemAt(m->pos());
      if (item != nullptr && m->pos().x() < tree_->visualItemRect(item).left()) item = nullptr;  // the expand mark
      if (item != nullptr) part_.tree_->CurrentNode = item_key(item);
      // The right button selects here; the tree's own handling is the left's.
      if (right && item != nullptr) tree_->setCurrentItem(item);
      return right;
    }
    if (type == QEvent::MouseButtonRelease && (right || m->button() == Qt::LeftButton)) {
      part_.operator_open_step(right);
      return right;
    }
    return right;
  }

  TreePart& part_;
  QTreeWidget* tree_;
  QWidget* viewport_;
};

// ---- building ----

void TreePart::build_tree() {
  QWidget* frame = window_.frameSELECT;
  TreeView1 = new QTreeWidget(frame);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  place(TreeView1, 180, 510, 4260, 9240);
  txtLISTINFO = make_label(frame, "txtLISTINFO", QString(), 180, 9840, 4260, 720);

  labANALYSING =
      make_label(frame, "labANALYSING", QStringLiteral("Analysing Overlay... please wait."), 4680, 240, 6600, 360);
  set_bold(labANALYSING, 10);
  labANALYSING->hide();

  tree_ = std::make_unique<WorkspaceTree>();
  tree_->reset(QStringLiteral("All Overlays"));
  TreeView1->setSortingEnabled(false);
  TreeView1->setContextMenuPolicy(Qt::PreventContextMenu);
  TreeView1->setExpandsOnDoubleClick(true);
  auto* events = new Events(*this, TreeView1);
  TreeView1->installEventFilter(events);
  TreeView1->viewport()->installEventFilter(events);

  mnuITEMS = new QMenu(&window_);
  mnuITEMS->setObjectName(QStringLiteral("mnuITEMS"));
  QAction** actions[] = {&mnuCOPY, &mnuPASTE,     &mnuMKDIR, &mnuMKITEM, &mnuMKITEM_TEMPL,
                         &mnuDUP,  &mnuEDITTEMPL, &mnuREN,   &mnuDEL,    &mnuUNDO};
  int next = 0;
  for (const TreeMenuEntry& entry : kTreeMenuEntries) {
    if (entry.command == TreeCommand::kNone) {
      mnuITEMS->addSeparator();
      continue;
    }
    QAction* action = mnuITEMS->addAction(QString::fromUtf8(entry.caption));
    action->setObjectName(QString::fromLatin1(entry.name));
    action->setData(static_cast<int>(entry.command));
    // Clicking an entry only records its action code.
    connect(action, &QAction::triggered, this, [this, action] { tree_->MenuAction = action->data().toInt(); });
    *actions[next++] = action;
  }
  mnuUNDO->setVisible(false);
}

WorkspaceTree& TreePart::workspace_tree() { return *tree_; }

void TreePart::style_tree_item(QTreeWidgetItem* item, char tag) {
  item->setData(0, kTagRole, QChar::fromLatin1(tag));
  item->setIcon(0, tree_picture(tag));
}

void TreePart::fill_tree_items() {
  TreeView1->clear();
  treeItems_.clear();
  // Each level in name order, parents before their children.
  std::vector<const WorkspaceNode*> level = {tree_->node(tree_->root_key())};
  while (!level.empty()) {
    std::vector<const WorkspaceNode*> below;
    for (const WorkspaceNode* n : level) {
      QTreeWidgetItem* parent = treeItems_.value(n->parentKey);
      auto* item = parent != nullptr ? new TreeItem(parent) : new TreeItem(TreeView1);
      item->setText(0, n->text);
      item->setData(0, kKeyRole, n->key);
      style_tree_item(item, n->tag);
      treeItems_.insert(n->key, item);
      const std::vector<const WorkspaceNode*> children = tree_->children(n->key);
      below.insert(below.end(), children.begin(), children.end());
    }
    level.swap(below);
  }
  if (QTreeWidgetItem* root = treeItems_.value(tree_->root_key())) root->setExpanded(true);
}

// ---- filling ----

void TreePart::fill_tree(const QString& keyToSelect) {
  TreeView1->setEnabled(false);
  const QString labels = owner_.state().settings.LabelsFolder;
  WorkspaceTree fresh =
      read_workspace_tree(labels, workspace::MSG(owner_.state().messages, workspace::msg::kAllOverlays));
  // The commands' memory outlives a rebuild; the rebuilt nodes are new, so
  // none of them is open yet.
  fresh.CopiedNode = tree_->CopiedNode;
  fresh.UndoPath = tree_->UndoPath;
  *tree_ = std::move(fresh);
  fill_tree_items();
  txtLISTINFO->setText(tree_info_text(owner_.state().messages, sweep_empty_folders(labels)));
  select_node(keyToSelect.isEmpty() ? tree_->root_key() : keyToSelect);
  // The information panel refreshed last: a caller that selected an overlay
  // here shows its panel afterwards (the rename does).
  show_overlay_info();
}

QString TreePart::add_tree_node(const QString& parentKey, const QString& text, char tag) {
  QTreeWidgetItem* parent = treeItems_.value(parentKey);
  if (parent == nullptr) return QString();
  const QString key = parentKey + text + QLatin1Char('/');
  if (!tree_->add(parentKey, text, tag)) {
    if (!tree_->contains(key)) return QString();
    // A folder shown until now that has become an overlay (a paste, an undo
    // or a new overlay into it) is shown and opened as one.
    if (tag == kOverlayNode && !tree_->node(key)->overlay() && tree_->set_tag(key, kOverlayNode)) {
      if (QTreeWidgetItem* item = treeItems_.value(key)) style_tree_item(item, kOverlayNode);
    }
    return key;
  }
  auto* item = new TreeItem();
  item->setText(0, text);
  item->setData(0, kKeyRole, key);
  style_tree_item(item, tag);
  int at = 0;
  while (at < parent->childCount() && platform::name_less(parent->child(at)->text(0), text)) ++at;
  parent->insertChild(at, item);
  treeItems_.insert(key, item);
  return key;
}

void TreePart::remove_tree_node(const QString& key) {
  if (!tree_->contains(key) || tree_->is_root(key)) return;
  for (auto it = treeItems_.begin(); it != treeItems_.end();) {
    if (it.key().startsWith(key) && it.key() != key) {
      it = treeItems_.erase(it);
    } else {
      ++it;
    }
  }
  delete treeItems_.take(key);
  tree_->remove(key);
  for (QString* k : {&tree_->CurrentNode, &tree_->OpenedNode}) {
    if (k->startsWith(key)) k->clear();
  }
}

// ---- selecting ----

bool TreePart::tree_enabled_state() const { return tree_selectable(owner_.state()); }

void TreePart::enable_tree(bool enable) { TreeView1->setEnabled(enable && tree_enabled_state()); }

// A render or load locks the tree from its start (or a controller's request)
// to its end, whoever started it; at the end the tree is as the rule has it.
// An open step under way sets the tree itself when it ends.
void TreePart::follow_app_state() {
  const bool running = owner_.state().control.AppState == workspace::AppStateCode::kBusyRenderLoad;
  if (running == runLocked_) return;
  runLocked_ = running;
  if (running) {
    TreeView1->setEnabled(false);
  } else if (!openBusy_) {
    TreeView1->setEnabled(tree_enabled_state());
  }
}

void TreePart::set_current_node(const QString& key) {
  QTreeWidgetItem* item = treeItems_.value(key);
  tree_->CurrentNode = item != nullptr ? key : QString();
  if (item == nullptr) {
    TreeView1->clearSelection();
    return;
  }
  TreeView1->setCurrentItem(item);
  for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
  TreeView1->scrollToItem(item);
}

void TreePart::select_node(const QString& key) {
  set_current_node(key);
  TreeView1->setEnabled(tree_enabled_state());
  TreeView1->setFocus();
  tree_open_step(false);
}

void TreePart::reopen_current_node() {
  tree_->OpenedNode.clear();
  tree_open_step(false);
}

// ---- the open step ----

void TreePart::tree_open_step(bool rightButton) {
  TreeCommand command = TreeCommand::kNone;
  {
    // load_overlay may wait with the message loop running: an open step
    // that such a wait lets through does nothing.
    ReentryGuard guard(openBusy_);
    if (!guard) return;
    command = open_step(rightButton);
  }
  // The chosen command runs after the menu closed: tree_command_chosen takes
  // it to the tree's commands.
  if (command != TreeCommand::kNone) emit tree_command_chosen(command);
}

bool TreePart::operator_open_step(bool rightButton) {
  // No node of the operator's is opened while the tree is locked (a run is
  // under way, the schedule owns the workspace).
  if (!tree_enabled_state()) {
    set_current_node(tree_->OpenedNode);
    return false;
  }
  if (tree_->CurrentNode != tree_->OpenedNode && !leave_open_overlay()) {
    // The open overlay stays open and selected.
    set_current_node(tree_->OpenedNode);
    TreeView1->setFocus();
    return false;
  }
  tree_open_step(rightButton);
  return true;
}

void TreePart::follow_fields(FieldOps& fields) { fields_ = &fields; }

bool TreePart::leave_open_overlay() {
  const WorkspaceNode* opened = tree_->node(tree_->OpenedNode);
  if (fields_ == nullptr || opened == nullptr || !opened->overlay()) return true;
  // A text still in its box counts as typed.
  fields_->commit_field_edit();
  if (!fields_->settings_unsaved()) return true;
  const QString openedKey = opened->key;
  const LeaveOverlay choice = ask_leave_overlay(owner_, opened->text);
  // The question's wait may have let another part open a node meanwhile:
  // what is open now stays.
  if (tree_->OpenedNode != openedKey) return false;
  switch (choice) {
    case LeaveOverlay::kDiscard: return true;
    case LeaveOverlay::kStay: return false;
    case LeaveOverlay::kSave: break;
  }
  if (fields_->save_items()) return true;
  workspace::report_unwritten_files(owner_, fields_->unwritten_files());
  return false;
}

TreeCommand TreePart::open_step(bool rightButton) {
  TreeView1->setEnabled(false);
  const WorkspaceNode* current = tree_->node(tree_->CurrentNode);
  // The tree's selection shows the current node.
  if (QTreeWidgetItem* item = treeItems_.value(tree_->CurrentNode); item != nullptr && item != TreeView1->currentItem())
    TreeView1->setCurrentItem(item);
  if (tree_->OpenedNode.isEmpty() || tree_->OpenedNode != tree_->CurrentNode) {
    open_node(current);
    tree_->OpenedNode = tree_->CurrentNode;
  }
  TreeCommand command = TreeCommand::kNone;
  if (current != nullptr) {
    set_menu_states(tree_menu_states(owner_.state().messages, menu_facts(*current)));
    if (rightButton) {
      tree_->MenuAction = 0;
      mnuITEMS->exec(QCursor::pos());
      command = static_cast<TreeCommand>(tree_->MenuAction);
      if (!tree_command_enabled(menuStates_, command)) command = TreeCommand::kNone;
    }
  }
  TreeView1->setEnabled(tree_enabled_state());
  TreeView1->setFocus();
  return command;
}

void TreePart::open_node(const WorkspaceNode* node) {
  window_.show_overlay_frames(false);
  labANALYSING->hide();
  if (node == nullptr || !node->overlay()) {
    show_overlay_info();
    emit node_opened(false);
    return;
  }
  labANALYSING->show();
  const QString folder = tree_->node_folder(owner_.state().settings.LabelsFolder, node->key);
  const QString name = node->text;
  owner_.change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.OverlayFolder = folder;
    w.overlay.OverlayName = name;
  });
  workspace::load_overlay(owner_, window_.render_service());
  emit overlay_loaded();
  show_overlay_properties();
  emit overlay_panel_shown();
  window_.show_overlay_frames(true);
  labANALYSING->hide();
  emit node_opened(true);
}

TreeMenuFacts TreePart::menu_facts(const WorkspaceNode& node) const {
  TreeMenuFacts f;
  f.overlay = node.overlay();
  f.root = node.parentKey.isEmpty();
  f.copied = !tree_->CopiedNode.isEmpty();
  f.hasTemplate = !owner_.state().overlay.TemplateName.isEmpty();
  if (f.overlay) return f;
  const QString& labels = owner_.state().settings.LabelsFolder;
  if (!f.root) f.holdsOverlay = templates::holds_template(tree_->node_folder(labels, node.key));
  f.recycled = templates::RecyclingFolder(labels).last_recycled();
  return f;
}

void TreePart::set_menu_states(const TreeMenuStates& s) {
  menuStates_ = s;
  tree_->UndoPath = s.undoPath;
  mnuCOPY->setEnabled(s.copy);
  mnuEDITTEMPL->setEnabled(s.editTemplate);
  mnuMKDIR->setEnabled(s.makeFolder);
  mnuMKITEM->setEnabled(s.addOverlay);
  mnuMKITEM_TEMPL->setEnabled(s.addOverlayFromScratch);
  mnuDUP->setEnabled(s.duplicate);
  mnuPASTE->setEnabled(s.paste);
  mnuREN->setEnabled(s.rename);
  mnuDEL->setEnabled(s.del);
  mnuUNDO->setVisible(s.undoVisible);
  mnuUNDO->setEnabled(s.undoVisible);
  if (s.undoVisible) mnuUNDO->setText(s.undoCaption);
}

void TreePart::tree_key_down(int key, bool ctrl) { shortcutKeys_.key_down(key, ctrl); }

void TreePart::tree_key_up(int key, bool ctrl) {
  const TreeCommand command = shortcutKeys_.key_up(key, ctrl);
  if (!TreeView1->isEnabled()) return;
  tree_->CurrentNode = item_key(TreeView1->currentItem());
  if (!operator_open_step(false)) return;
  if (command != TreeCommand::kNone && tree_command_enabled(menuStates_, command)) emit tree_command_chosen(command);
}

}  // namespace mainwindow
