// The tree commands (copy, paste, delete and undo, rename, new folder,
// duplicate, the template's wizard, the new-overlay commands) over the
// main window's tree.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QObject>
#include <QTreeWidget>

#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/mainwindow/tree_commands.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/mainwindow/widgets/tree_commands_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/mainwindow/workspace_tree.h"
#include "setup/templates/widgets/open_template_wizard.h"
#include "setup/workspace/owner.h"

namespace mainwindow {

using forms::show_input_box;

namespace {

// Carries out on the window's tree what TreeCommands asks for. It keeps no selection of its own:
// each call that needs the current node reads it anew from the workspace tree, so a command that
// moves the selection midway has its next call act on the new node.
class MainTreeCommandsHost : public TreeCommandsHost {
 public:
  MainTreeCommandsHost(frmMAIN& w, templates::TemplatesOwner& wizardState, TreePart& tree,
                       templates::WizardServices& wizard, NewOverlayPart& newOverlays)
      : window_(w), wizardState_(wizardState), tree_(tree), wizard_(wizard), newOverlays_(newOverlays) {}

  // Fills a separate TreeNode instead of handing out the tree's own node. A key that matches no
  // node gives a default TreeNode, so callers have to cope with an empty path.
  TreeNode current_node() override {
    const WorkspaceTree& tree = tree_.workspace_tree();
    const WorkspaceNode* node = tree.node(current_key());
    TreeNode n;
    if (node == nullptr) return n;
    n.path = tree.node_overlay_path(node->key);
    n.text = node->text;
    n.overlay = node->overlay();
    n.root = tree.is_root(node->key);
    n.hasChildren = !tree.children(node->key).empty();
    return n;
  }
  void select_parent_node() override {
    const WorkspaceNode* node = tree_.workspace_tree().node(current_key());
    // A node without a parent key, or no node at all, leaves the selection where it is.
    if (node != nullptr && !node->parentKey.isEmpty()) tree_.set_current_node(node->parentKey);
  }
  void add_child_node(const QString& name, bool overlay) override {
    const QString key = tree_.add_tree_node(current_key(), name, overlay ? kOverlayNode : kFolderNode);
    // An empty key means no node was added; the selection then stays on the parent.
    if (!key.isEmpty()) tree_.select_node(key);
  }
  // Removes whatever is current at this moment, so calling select_parent_node first would make the
  // parent the one removed. Afterwards the root is selected, since the old key no longer names a
  // node to stand on.
  void remove_current_node() override {
    tree_.remove_tree_node(current_key());
    tree_.select_node(tree_.workspace_tree().root_key());
  }
  // The commands speak in folder paths and the tree in keys, so the path is translated first.
  void fill_tree(const QString& path) override { tree_.fill_tree(key_of(path)); }
  void reopen_current_node() override { tree_.reopen_current_node(); }
  bool leave_open_overlay() override { return tree_.leave_open_overlay(); }
  void set_tree_enabled(bool enabled) override { tree_.enable_tree(enabled); }
  void set_list_info(const QString& text) override { tree_.txtLISTINFO->setText(text); }
  void set_clipboard_text(const QString& text) override { QApplication::clipboard()->setText(text); }
  void show_overlay_properties() override { window_.show_overlay_properties(); }
  // A dialog that returns no value gives an empty string, which the caller cannot tell from an
  // empty text entered.
  QString ask_text(const QString& title, const QString& prompt, const QString& text, int maxLength) override {
    return show_input_box(&window_, window_.state_owner().state(), {title, prompt, text, maxLength})
        .value_or(QString());
  }
  void edit_template_wizard(const QString& templateName) override {
    templates::TemplateWizardRequest request;
    request.WizardMode = templates::kWizardEditTemplate;
    request.TemplatePath = templateName;
    request.OpenExisting = 1;
    templates::open_template_wizard(request, &window_, window_.state_owner(), wizardState_, wizard_);
  }
  // Goes through the button's own click handler, so the menu entry is held back by the same checks
  // as the button.
  void add_overlay() override { newOverlays_.cmdADD_ITEM_Click(); }
  void add_overlay_from_scratch() override { newOverlays_.cmdADD_ITEM_TEMPL_Click(); }

  // The tree's key of a folder relative to the labels folder ("" the root).
  QString key_of(const QString& path) const {
    const QString root = tree_.workspace_tree().root_key();
    const QString relative = labels_relative(path);
    // Keys are built by appending to the root's key and end in a slash: with a root key of
    // "Root/", the relative path "A/B" becomes "Root/A/B/". Dropping the final slash would give a
    // key that differs from the one meant.
    return relative.isEmpty() ? root : root + relative + QLatin1Char('/');
  }

 private:
  // With nothing selected the root stands in, so a new node is then added under the root.
  QString current_key() const {
    const WorkspaceTree& tree = tree_.workspace_tree();
    return tree.CurrentNode.isEmpty() ? tree.root_key() : tree.CurrentNode;
  }

  frmMAIN& window_;
  templates::TemplatesOwner& wizardState_;
  TreePart& tree_;
  templates::WizardServices& wizard_;
  NewOverlayPart& newOverlays_;
};

}  // namespace

// The host lives with the part.
struct TreeCommandsPart::Host : MainTreeCommandsHost {
  using MainTreeCommandsHost::MainTreeCommandsHost;
};

// commands_ keeps working through *host_, so host_ has to be declared before commands_ in the
// class: members are initialised in the order of declaration, whatever the order of this list, and
// destroyed in reverse.
TreeCommandsPart::TreeCommandsPart(frmMAIN& window, workspace::StateOwner& owner,
                                   templates::TemplatesOwner& wizardState, TreePart& tree,
                                   templates::WizardServices& wizard, NewOverlayPart& newOverlays)
    : QObject(&window),
      tree_(tree),
      host_(std::make_unique<Host>(window, wizardState, tree, wizard, newOverlays)),
      commands_(std::make_unique<TreeCommands>(owner, *host_)) {
  setObjectName(QStringLiteral("TreeCommandsPart"));
}

// Defaulted here and not in the class, because destroying the unique_ptr to Host needs the
// complete type, which is defined only above.
TreeCommandsPart::~TreeCommandsPart() = default;

void TreeCommandsPart::run_tree_command(TreeCommand command) {
  // The menu's states of the current node first: they name the overlay an
  // undo restores.
  commands_->menu_state(host_->current_node());
  commands_->run(command);
  // Paste is offered while a copied overlay is remembered.
  const QString& copied = commands_->copied_path();
  // Done after the run, so a path copied by this very command already counts. The empty case is
  // handled apart because key_of turns an empty relative path into the root's key, which would
  // mark the root as copied.
  tree_.workspace_tree().CopiedNode = copied.isEmpty() ? QString() : host_->key_of(copied);
}

}  // namespace mainwindow
