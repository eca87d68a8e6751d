/*
 * Runs the template tree of the wizard's first step: selection, preview and the menu commands that
 * copy, create, rename, recycle and restore templates and folders. Selecting by key or keyboard
 * passes through TreeView1_MouseUp, where update_menu works out which commands apply; the commands
 * still check the selected node themselves. A command changes the disk first and the tree only
 * after that has succeeded, then has the view refreshed. A click on a template makes it current
 * and loads its preview, while creating or editing one makes it current and moves on to the
 * resolution step.
 */
#include "setup/templates/template_tree_step.h"

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/paths.h"
#include "setup/templates/template_folders.h"
#include "setup/templates/template_names.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/templates_register.h"

namespace templates {

using workspace::Answer;
using workspace::Aspect;
using workspace::BoxIcon;
using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

constexpr int kNameLength = 80;

void refuse(const workspace::StateOwner& owner, int message, int title) {
  wizard_box(owner, MSG(owner.state().messages, message), title, Buttons::kOk);
}

}  // namespace

// The tree starts with the root node alone, selected; the folders are read only when
// fill_template_tree runs.
WizardTemplateTree::WizardTemplateTree(WizardContext& c) : WizardStepBase(c) {
  tree_.reset(MSG(context_.messages(), msg::kAllTemplates));
  selectedNode_ = tree_.root_key();
}

void WizardTemplateTree::remove_empty_folders() {
  removedFolderCount_ = templates_tree(context_.owner.state().settings).remove_empty_folders();
}

// An answer of blanks only comes back empty, which the callers take as no name given and drop
// without a message.
QString WizardTemplateTree::ask_name(const QString& prompt, const QString& title, const QString& text) {
  return common::trim_blanks(context_.services.ask_text(prompt, title, text, kNameLength));
}

// Rebuilds the tree from disk and selects the given key if it still has a node, else the root. The
// tree counts as disabled while its nodes are replaced. Clearing treeRefreshDue keeps the next
// show_wizard_step from filling it again.
void WizardTemplateTree::fill_template_tree(const QString& key) {
  treeEnabled_ = false;
  tree_.fill(context_.owner.state().settings, MSG(context_.messages(), msg::kAllTemplates));
  listInfo_ = MSG(context_.messages(), msg::kTemplatesTreeHint);
  // After three folders were removed the hint gets a second line ending in " (3)". Resetting the
  // count makes this appear in one fill only.
  if (removedFolderCount_ >= 1) {
    listInfo_ += QStringLiteral("\r\n") + MSG(context_.messages(), msg::kEmptyFoldersRemoved) +
                 QStringLiteral(" (%1)").arg(removedFolderCount_);
    removedFolderCount_ = 0;
  }
  context_.view.refresh(WizardPart::kTree);
  select_node(!key.isEmpty() && tree_.node(key) != nullptr ? key : tree_.root_key());
  context_.treeRefreshDue = false;
  treeEnabled_ = true;
  context_.view.refresh(WizardPart::kTreeState);
}

// Acts like a left-button release on the node: the menu is worked out anew, but the current
// template and the preview stay as they are, unlike in TreeView1_NodeClick.
void WizardTemplateTree::select_node(const QString& key) {
  selectedNode_ = key;
  treeEnabled_ = true;
  TreeView1_MouseUp(1);
}

void WizardTemplateTree::TreeView1_NodeClick(const QString& key) {
  const TreeNode* node = tree_.node(key);
  if (node == nullptr) return;
  selectedNode_ = key;
  if (node->tag == QLatin1Char('t')) {
    // The template has to be current before the preview is built, because show_template_preview
    // takes the folder from the owner's overlay state and not from the node.
    workspace::set_current_template(context_.owner, tree_.node_path(key));
    context_.owner.announce(Aspect::kOverlay);
    show_template_preview();
  } else {
    clear_template_preview();
  }
  context_.view.refresh(WizardPart::kTreeState);
}

// Fields are restored before template_preview runs, since its properties text counts the entries
// of the field table. The reference o reads the live state, so TemplateFolder is the value at the
// time of that call.
void WizardTemplateTree::show_template_preview() {
  const workspace::CurrentOverlay& o = context_.owner.state().overlay;
  context_.overlay_folder_is_template();
  workspace::restore_fields_ini(context_.owner);
  context_.owner.announce(Aspect::kFields);
  preview_ = template_preview(context_.owner.state(), o.TemplateFolder, context_.previewArea, FitAlign::kWideAtTop);
  context_.view.refresh(WizardPart::kPreview);
}

void WizardTemplateTree::clear_template_preview() {
  preview_ = TemplatePreview();
  // A default TemplatePreview has a null rectangle; setting the area keeps the empty preview in
  // its place.
  preview_.rect = context_.previewArea;
  context_.view.refresh(WizardPart::kPreview);
}

// Starts with every entry off and turns on what fits the selected node, so an unknown node leaves
// the whole menu off. The root can take new folders and templates but can be neither renamed nor
// deleted.
void WizardTemplateTree::update_menu() {
  menu_ = TreeMenu();
  const TreeNode* node = tree_.node(selectedNode_);
  if (node == nullptr) return;
  const bool isRoot = node->key == tree_.root_key();
  const QString path = tree_.node_path(node->key);
  menu_.rename = !isRoot;
  if (node->tag == QLatin1Char('t')) {
    menu_.copy = true;
    menu_.edit = true;
    menu_.del = true;
    // Restoring needs a plain folder as its target, so selecting a template forgets the recycled
    // item and mnuUNDO_Click then does nothing.
    lastRecycled_.clear();
    return;
  }
  menu_.mkdir = true;
  menu_.mktempl = true;
  // The copied template is remembered by key only and may have been renamed or recycled since, so
  // both its node and its folder are checked again before pasting is offered.
  const TreeNode* copied = tree_.node(copiedNode_);
  menu_.paste = copied != nullptr &&
                is_template_folder(templates_path(context_.owner.state().settings, tree_.node_path(copied->key)));
  // A plain folder can be deleted only while no template is found in it; templates themselves have
  // to be deleted one by one.
  menu_.del = !isRoot && !holds_template(templates_path(context_.owner.state().settings, path));
  // Kept in a field because mnuUNDO_Click restores exactly the item whose name the menu caption
  // shows.
  lastRecycled_ = templates_tree(context_.owner.state().settings).last_recycled();
  menu_.undoVisible = !lastRecycled_.isEmpty();
  if (menu_.undoVisible)
    menu_.undoCaption =
        MSG(context_.messages(), msg::kUndoRestore) + QLatin1Char(' ') + common::GetFileName(lastRecycled_);
}

void WizardTemplateTree::TreeView1_MouseUp(int button) {
  if (tree_.node(selectedNode_) != nullptr) {
    treeEnabled_ = false;
    // The menu must be worked out before it is shown, or it would offer the commands of the node
    // selected earlier. The tree stays disabled until the view's call returns.
    update_menu();
    if (button == 2) context_.view.show_template_menu();
  }
  treeEnabled_ = true;
  context_.view.refresh(WizardPart::kTreeState);
}

void WizardTemplateTree::TreeView1_KeyUp(const QString& selectedKey, TreeKey key) {
  selectedNode_ = selectedKey;
  // Moves the menu to the node the keyboard has reached before its flags are read. With the root
  // selected, for instance, del is false and the Delete key does nothing.
  TreeView1_MouseUp(1);
  switch (key) {
    case TreeKey::kDelete:
      if (menu_.del) mnuDEL_Click();
      break;
    case TreeKey::kCtrlC:
      if (menu_.copy) mnuCOPY_Click();
      break;
    case TreeKey::kCtrlV:
      if (menu_.paste) mnuPASTE_Click();
      break;
    case TreeKey::kCtrlE:
      if (menu_.edit) mnuEDITTEMPL_Click();
      break;
    case TreeKey::kF2:
      if (menu_.rename) mnuREN_Click();
      break;
    case TreeKey::kOther: break;
  }
}

void WizardTemplateTree::mnuCOPY_Click() {
  const TreeNode* node = tree_.node(selectedNode_);
  if (node == nullptr || node->tag != QLatin1Char('t')) return;
  // Nothing is copied on disk yet; mnuPASTE_Click does that from this key. The key stays set after
  // a paste, so the same template can be pasted again.
  copiedNode_ = node->key;
  listInfo_ = MSG(context_.messages(), msg::kTemplatesTreeHint) + QStringLiteral("\r\n") + node->text;
  context_.services.set_clipboard(node->text);
  context_.view.refresh(WizardPart::kTreeState);
}

void WizardTemplateTree::mnuPASTE_Click() {
  const TreeNode* target = tree_.node(selectedNode_);
  const TreeNode* copied = tree_.node(copiedNode_);
  if (target == nullptr || copied == nullptr || target->tag == QLatin1Char('t')) return;
  treeEnabled_ = false;
  // The key is copied because adding a node can move the node list in memory and leave target
  // dangling.
  const QString targetKey = target->key;
  show_new_template(targetKey, paste_template(context_.owner.state().settings, tree_.node_path(copied->key),
                                              tree_.node_path(targetKey)));
}

// Last part of both pasting and restoring. The tree was disabled by the caller: with a name,
// select_node enables it again; with an empty name, the lines at the end do.
void WizardTemplateTree::show_new_template(const QString& parentKey, const QString& name) {
  if (!name.isEmpty()) {
    tree_.add(parentKey, name, QLatin1Char('t'));
    context_.view.refresh(WizardPart::kTree);
    select_node(parentKey + name + QLatin1Char('/'));
    return;
  }
  treeEnabled_ = true;
  context_.view.refresh(WizardPart::kTreeState);
}

void WizardTemplateTree::mnuMKDIR_Click() {
  const TreeNode* node = tree_.node(selectedNode_);
  if (node == nullptr || node->tag == QLatin1Char('t')) return;
  const QString parentKey = node->key;
  const QString name = ask_name(MSG(context_.messages(), msg::kEnterNameNewFolder),
                                MSG(context_.messages(), msg::kCreateFolder), QString());
  if (name.isEmpty()) return;
  const QString parent = tree_.node_path(parentKey);
  const QString folder = platform::join_path(templates_path(context_.owner.state().settings, parent), name);
  // All three checks come before make_folders, so a refused name leaves nothing on disk. The path
  // check keeps the new folder below the templates folder.
  if (!acceptable_name(name) || templates_tree(context_.owner.state().settings).name_taken(parent, name) ||
      !platform::lies_inside(folder, context_.owner.state().settings.TemplatesFolder)) {
    refuse(context_.owner, msg::kCantCreateFolderName, msg::kOperationCantDone);
    return;
  }
  if (!platform::make_folders(folder)) {
    refuse(context_.owner, msg::kCantCreateFolderName, msg::kOperationCantDone);
    return;
  }
  // The new folder gets its node but the parent stays selected, so more folders can be added
  // beside it.
  tree_.add(parentKey, name, QLatin1Char('f'));
  context_.view.refresh(WizardPart::kTree);
  context_.view.refresh(WizardPart::kTreeState);
}

void WizardTemplateTree::mnuMKTEMPL_Click() {
  const TreeNode* node = tree_.node(selectedNode_);
  if (node == nullptr || node->tag == QLatin1Char('t')) return;
  const QString parentKey = node->key;
  const QString parent = tree_.node_path(parentKey);
  const QString proposed =
      templates_tree(context_.owner.state().settings).free_name(parent, QStringLiteral("My Template"));
  const QString name = ask_name(MSG(context_.messages(), msg::kCreateNewTemplateScratch),
                                MSG(context_.messages(), msg::kCreateNewTemplate), proposed);
  if (name.isEmpty()) return;
  const QString folder = platform::join_path(templates_path(context_.owner.state().settings, parent), name);
  // The order matters: the folder is made only after the name and path have passed, and the stub
  // is written only once the folder exists. Any failure ends in the same refusal.
  if (!acceptable_name(name) || templates_tree(context_.owner.state().settings).name_taken(parent, name) ||
      !platform::lies_inside(folder, context_.owner.state().settings.TemplatesFolder) ||
      !platform::make_folders(folder) || !write_programme_stub(context_.owner.env(), folder)) {
    refuse(context_.owner, msg::kCantCreateTemplateName, msg::kCreateNewTemplate);
    return;
  }
  tree_.add(parentKey, name, QLatin1Char('t'));
  context_.view.refresh(WizardPart::kTree);
  // The key is put together just as TemplateTree::add does it, so node_path finds the new folder:
  // parent "R/a/" and name "b" give "R/a/b/" and the path "a/b".
  selectedNode_ = parentKey + name + QLatin1Char('/');
  context_.view.refresh(WizardPart::kTreeState);
  workspace::set_current_template(context_.owner, tree_.node_path(selectedNode_));
  context_.owner.announce(Aspect::kOverlay);
  context_.show_step(WizardStep::kResolution);
}

// Edits the template selected in the tree (also when it was reached with
// the keyboard or renamed since it was clicked).
void WizardTemplateTree::mnuEDITTEMPL_Click() {
  const TreeNode* node = tree_.node(selectedNode_);
  if (node == nullptr || node->tag != QLatin1Char('t')) return;
  workspace::set_current_template(context_.owner, tree_.node_path(node->key));
  context_.owner.announce(Aspect::kOverlay);
  context_.show_step(WizardStep::kResolution);
}

void WizardTemplateTree::mnuREN_Click() {
  const TreeNode* node = tree_.node(selectedNode_);
  if (node == nullptr || node->key == tree_.root_key()) return;
  // Both keys are copied because fill_template_tree replaces the nodes before the new key is
  // looked up.
  const QString key = node->key;
  const QString parentKey = node->parentKey;
  treeEnabled_ = false;
  context_.view.refresh(WizardPart::kTreeState);
  const QString name = ask_name(tree_.has_children(key) ? MSG(context_.messages(), msg::kChangeNameFolder)
                                                        : MSG(context_.messages(), msg::kChangeNameTemplate),
                                MSG(context_.messages(), msg::kRename), node->text);
  if (!name.isEmpty()) {
    if (!acceptable_name(name) || !rename_item(context_.owner.state().settings, tree_.node_path(key), name)) {
      refuse(context_.owner, msg::kCantCreateFolderName, msg::kOperationCantDone);
    } else {
      // Every key below a renamed folder contains its old name, so the tree is read again instead
      // of changing one node. With "a" renamed to "b", "R/a/x/" becomes "R/b/x/"; a copied
      // template remembered under the old key no longer has a node and cannot be pasted.
      fill_template_tree(parentKey + name + QLatin1Char('/'));
    }
  }
  treeEnabled_ = true;
  context_.view.refresh(WizardPart::kTreeState);
}

void WizardTemplateTree::mnuDEL_Click() {
  const TreeNode* node = tree_.node(selectedNode_);
  if (node == nullptr || node->key == tree_.root_key()) return;
  const QString key = node->key;
  if (context_.owner.services().ask(MSG(context_.messages(), msg::kDeleteTemplateAllFiles),
                                    MSG(context_.messages(), msg::kCrucialOperation), Buttons::kOkCancel,
                                    BoxIcon::kExclamation) != Answer::kOk) {
    return;
  }
  treeEnabled_ = false;
  context_.view.refresh(WizardPart::kTreeState);
  // The nodes are removed only after the item has been recycled; on failure the tree keeps them
  // and is enabled again.
  if (!recycle_item(context_.owner.state().settings, tree_.node_path(key))) {
    refuse(context_.owner, msg::kOperationCantDone, msg::kCrucialOperation);
    treeEnabled_ = true;
    context_.view.refresh(WizardPart::kTreeState);
    return;
  }
  tree_.remove(key);
  context_.view.refresh(WizardPart::kTree);
  // Selecting the root enables the tree and runs update_menu, which looks up the last recycled
  // item, so the undo entry can be offered straight away.
  select_node(tree_.root_key());
}

void WizardTemplateTree::mnuUNDO_Click() {
  const TreeNode* node = tree_.node(selectedNode_);
  if (node == nullptr || node->tag == QLatin1Char('t') || lastRecycled_.isEmpty()) return;
  const QString targetKey = node->key;
  treeEnabled_ = false;
  // The item is restored into the folder selected now, which need not be the one it was deleted
  // from.
  show_new_template(targetKey,
                    restore_recycled(context_.owner.state().settings, lastRecycled_, tree_.node_path(targetKey)));
}

}  // namespace templates
