#pragma once
// Step 1 of the template wizard: the template tree, its preview and the
// commands of its menu.

#include <QRect>
#include <QString>

#include "setup/templates/template_preview.h"
#include "setup/templates/template_tree.h"
#include "setup/templates/wizard_context.h"

namespace templates {

// Keys of the template tree that run commands.
enum class TreeKey { kOther, kDelete, kCtrlC, kCtrlV, kCtrlE, kF2 };

// The entries of the template menu.
struct TreeMenu {
  bool copy = false;
  bool paste = false;
  bool mkdir = false;
  bool mktempl = false;
  bool edit = false;
  bool rename = false;
  bool del = false;
  bool undoVisible = false;
  QString undoCaption;
};

class WizardTemplateTree : private WizardStepBase {
 public:
  explicit WizardTemplateTree(WizardContext& c);

  const TemplateTree& tree() const { return tree_; }
  const QString& selected_node() const { return selectedNode_; }
  bool tree_enabled() const { return treeEnabled_; }
  const TreeMenu& menu() const { return menu_; }
  const QString& list_info() const { return listInfo_; }
  const TemplatePreview& preview() const { return preview_; }
  // Where the preview is shown before a template is chosen.
  void set_preview_rect(const QRect& rect) { preview_.rect = rect; }
  // Removes the empty folders below the templates folder; the next fill
  // says how many there were.
  void remove_empty_folders();

  void fill_template_tree(const QString& key);
  void select_node(const QString& key);
  void TreeView1_NodeClick(const QString& key);
  // button 1 left, 2 right.
  void TreeView1_MouseUp(int button);
  void TreeView1_KeyUp(const QString& selectedKey, TreeKey key);
  void mnuCOPY_Click();
  void mnuPASTE_Click();
  void mnuMKDIR_Click();
  void mnuMKTEMPL_Click();
  void mnuEDITTEMPL_Click();
  void mnuREN_Click();
  void mnuDEL_Click();
  void mnuUNDO_Click();

 private:
  void show_template_preview();
  void clear_template_preview();
  void update_menu();
  // Adds and selects the node of a template just made in the parent's
  // folder; an empty name only enables the tree again.
  void show_new_template(const QString& parentKey, const QString& name);
  QString ask_name(const QString& prompt, const QString& title, const QString& text);

  TemplateTree tree_;
  QString selectedNode_;
  QString copiedNode_;
  QString lastRecycled_;
  int removedFolderCount_ = 0;
  bool treeEnabled_ = true;
  TreeMenu menu_;
  QString listInfo_;
  TemplatePreview preview_;
};

}  // namespace templates
