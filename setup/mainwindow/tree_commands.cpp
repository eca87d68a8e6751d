/*
 * Carries out the tree menu's commands on the overlay folders on disk and has the host bring the
 * tree into line. A command reads the host's current node, converts its path to the "/" form
 * relative to the labels folder, refuses nodes it does not fit, and settles unsaved settings where
 * it would leave the open overlay. Those that add or delete a node disable the tree just before
 * the disk work; a failure enables it again here, while after a success the host takes over. The
 * copied path and the busy flag are shared between commands.
 */
#include "setup/mainwindow/tree_commands.h"

#include "common/foldertree.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/forms/reentry.h"
#include "setup/pipeline/freshness.h"
#include "setup/templates/recycling_folder.h"
#include "setup/templates/template_folders.h"
#include "setup/templates/template_names.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/services.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"

namespace mainwindow {

using forms::ReentryGuard;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

constexpr int kNameLength = 80;

// The root's path is empty, so a child of the root gets its bare name and no leading slash.
QString child_path(const QString& parent, const QString& name) {
  return parent.isEmpty() ? name : parent + QLatin1Char('/') + name;
}

// "a/b/c" gives "a/b"; "a" lies directly below the root and gives "".
QString parent_path(const QString& path) {
  return path.contains(QLatin1Char('/')) ? path.section(QLatin1Char('/'), 0, -2) : QString();
}

// The node with its path in the commands' form.
TreeNode normalised(TreeNode node) {
  node.path = labels_relative(node.path);
  // A path that is empty after trimming means the labels folder itself, so the node counts as the
  // root even if not marked so.
  node.root = node.root || node.path.isEmpty();
  return node;
}

// True when the folder holds at least one file directly.
bool holds_files(const QString& folder) {
  // A folder that does not exist counts as holding no files. Subfolders are not searched.
  const QString found = platform::resolve_case(platform::without_trailing_separator(folder));
  if (found.isEmpty()) return false;
  for (const common::TreeEntry& e : common::TreeFileSystem().list(found)) {
    if (e.kind == common::TreeEntry::kFile) return true;
  }
  return false;
}

}  // namespace

// Backslashes are turned first, so the trimming has one separator to deal with: "\Food\Fresh\"
// becomes "Food/Fresh", and "/" becomes "".
QString labels_relative(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (p.endsWith(QLatin1Char('/'))) p.chop(1);
  while (p.startsWith(QLatin1Char('/'))) p.remove(0, 1);
  return p;
}

// Built anew on each call, so a changed LabelsFolder setting takes effect with the next command.
templates::RecyclingFolder TreeCommands::labels() const {
  return templates::RecyclingFolder(owner_.state().settings.LabelsFolder);
}

TreeMenuStates TreeCommands::menu_state(const TreeNode& raw) {
  const TreeNode node = normalised(raw);
  TreeMenuFacts f;
  f.overlay = node.overlay;
  f.root = node.root;
  f.copied = !copied_.isEmpty();
  f.hasTemplate = !owner_.state().overlay.TemplateName.isEmpty();
  // The disk is consulted for folder nodes only, and the root is not tested for a template. For an
  // overlay these facts keep their defaults.
  if (!node.overlay) {
    if (!node.root) f.holdsOverlay = templates::holds_template(labels().path(node.path));
    f.recycled = labels().last_recycled();
  }
  const TreeMenuStates s = tree_menu_states(owner_.state().messages, f);
  // Remembered as a side effect of working out the menu; undo_delete does not rely on it and asks
  // for the last recycled folder itself.
  undoPath_ = s.undoPath;
  return s;
}

// Menu states are not looked at here, so the commands make their own checks on the node. The two
// add commands go straight to the host, outside the busy flag.
void TreeCommands::run(TreeCommand command) {
  switch (command) {
    case TreeCommand::kCopy: copy_item(); break;
    case TreeCommand::kPaste: paste_item(); break;
    case TreeCommand::kDelete: delete_item(); break;
    case TreeCommand::kUndo: undo_delete(); break;
    case TreeCommand::kRename: rename_item(); break;
    case TreeCommand::kMakeFolder: make_folder(); break;
    case TreeCommand::kAddOverlay: host_.add_overlay(); break;
    case TreeCommand::kDuplicate: duplicate_item(); break;
    case TreeCommand::kEditTemplate: edit_template(); break;
    case TreeCommand::kAddOverlayFromScratch: host_.add_overlay_from_scratch(); break;
    default: break;
  }
}

bool TreeCommands::shortcut(Shortcut key) {
  // Worked out afresh, since a key can be pressed without the menu having been opened. True means
  // that the key belongs to the tree, even when its command is disabled and nothing ran.
  const TreeMenuStates s = menu_state(host_.current_node());
  switch (key) {
    case Shortcut::kDelete:
      if (s.del) delete_item();
      return true;
    case Shortcut::kCopy:
      if (s.copy) copy_item();
      return true;
    case Shortcut::kPaste:
      if (s.paste) paste_item();
      return true;
    case Shortcut::kDuplicate:
      if (s.duplicate) duplicate_item();
      return true;
    case Shortcut::kRename:
      if (s.rename) rename_item();
      return true;
  }
  return false;
}

void TreeCommands::refuse_name() {
  owner_.services().ask(MSG(owner_.state().messages, msg::kCantCreateFolderName),
                        MSG(owner_.state().messages, msg::kOperationCantDone), workspace::Buttons::kOk,
                        workspace::BoxIcon::kExclamation);
}

void TreeCommands::add_and_open(const QString& name, bool overlay) {
  // An empty name means that nothing was made on disk, so the tree only has to be usable again.
  if (name.isEmpty()) {
    host_.set_tree_enabled(true);
    return;
  }
  host_.add_child_node(name, overlay);
}

void TreeCommands::add_copy_and_open(const QString& parentPath, const QString& name) {
  // The original's render records would give the copy its render time and,
  // without its bank files, a failed post-processing. A record that cannot
  // be removed leaves the copy reading as its original did.
  if (!name.isEmpty()) pipeline::forget_render(labels().path(child_path(parentPath, name)));
  add_and_open(name, true);
}

void TreeCommands::copy_item() {
  // The commands share busy_, so one started while another still waits in a question or text box
  // returns at once.
  const ReentryGuard guard(busy_);
  if (!guard) return;
  const TreeNode node = normalised(host_.current_node());
  if (!node.overlay) return;
  // Only the path is kept; the files are copied at paste time, as they stand then.
  copied_ = node.path;
  host_.set_list_info(MSG(owner_.state().messages, msg::kOverlaysTreeHint) + QStringLiteral("\r\n") + node.text);
  host_.set_clipboard_text(node.text);
}

void TreeCommands::paste_item() {
  const ReentryGuard guard(busy_);
  if (!guard) return;
  const TreeNode node = normalised(host_.current_node());
  // The plain checks come first, so the operator is not asked about unsaved settings for a paste
  // that cannot happen. Any return must come before the tree is disabled, or it would stay so.
  if (copied_.isEmpty() || node.overlay || !host_.leave_open_overlay()) return;
  host_.set_tree_enabled(false);
  // A copied overlay that is gone (deleted or renamed since) makes nothing:
  // no empty folder shown as an overlay.
  add_copy_and_open(node.path, labels().paste_copy(copied_, node.path));
}

QString delete_question(const workspace::MessageTable& table, const QString& nodePath) {
  return nodePath + QStringLiteral("\r\n\r\n") + MSG(table, msg::kDeleteOverlayAllFiles);
}

void TreeCommands::delete_item() {
  const ReentryGuard guard(busy_);
  if (!guard) return;
  const TreeNode node = normalised(host_.current_node());
  if (node.root) return;
  // A folder node that itself holds a template is refused without a message.
  if (!node.overlay && templates::holds_template(labels().path(node.path))) return;
  workspace::Services& services = owner_.services();
  if (services.ask(delete_question(owner_.state().messages, node.path),
                   MSG(owner_.state().messages, msg::kCrucialOperation), workspace::Buttons::kOkCancel,
                   workspace::BoxIcon::kExclamation) != workspace::Answer::kOk) {
    return;
  }
  host_.set_tree_enabled(false);
  // The copied overlay stays remembered until the next copy (an undo may
  // bring it back where it was).
  if (labels().recycle(node.path)) {
    host_.remove_current_node();
    return;
  }
  // Enabled before the message, as the node stays where it was.
  host_.set_tree_enabled(true);
  services.ask(MSG(owner_.state().messages, msg::kOperationCantDone),
               MSG(owner_.state().messages, msg::kCrucialOperation), workspace::Buttons::kOk,
               workspace::BoxIcon::kExclamation);
}

void TreeCommands::undo_delete() {
  const ReentryGuard guard(busy_);
  if (!guard) return;
  const TreeNode node = normalised(host_.current_node());
  if (node.overlay) return;
  // Read again from disk instead of taken from the menu, which may be out of date by now.
  const QString recycled = labels().last_recycled();
  if (recycled.isEmpty() || !host_.leave_open_overlay()) return;
  host_.set_tree_enabled(false);
  add_copy_and_open(node.path, labels().restore(recycled, node.path));
}

// A refused name comes back in the box, to be corrected or cancelled.
void TreeCommands::rename_item() {
  const ReentryGuard guard(busy_);
  if (!guard) return;
  const TreeNode node = normalised(host_.current_node());
  if (node.root || !host_.leave_open_overlay()) return;
  const workspace::MessageTable& messages = owner_.state().messages;
  const QString prompt = MSG(messages, node.hasChildren ? msg::kChangeNameFolder : msg::kChangeNameOverlay);
  QString typed = node.text;
  for (;;) {
    const QString name = host_.ask_text(MSG(messages, msg::kRename), prompt, typed, kNameLength).trimmed();
    // An empty or blank name counts as a cancel.
    if (name.isEmpty()) return;
    typed = name;
    if (!templates::acceptable_name(name)) {
      refuse_name();
      continue;
    }
    // An unchanged name ends the command without touching the disk.
    if (name == node.text) break;
    if (labels().rename(node.path, name)) {
      // The rename changes the paths of all nodes below as well, so the tree is rebuilt from disk
      // with the new path selected: "a/b" renamed to "c" selects "a/c".
      host_.fill_tree(child_path(parent_path(node.path), name));
      break;
    }
    refuse_name();
    host_.show_overlay_properties();
  }
  host_.show_overlay_properties();
}

// A refused name comes back in the box, as for a rename.
void TreeCommands::make_folder() {
  const ReentryGuard guard(busy_);
  if (!guard || !host_.leave_open_overlay()) return;
  // Overlays hold no folders, so the new one goes beside the overlay, into its parent. The node is
  // therefore read again after the selection moved.
  if (normalised(host_.current_node()).overlay) host_.select_parent_node();
  const TreeNode node = normalised(host_.current_node());
  const workspace::MessageTable& messages = owner_.state().messages;
  QString typed;
  for (;;) {
    const QString name = host_
                             .ask_text(MSG(messages, msg::kCreateNewFolder),
                                       MSG(messages, msg::kEnterNameNewOverlayFolder), typed, kNameLength)
                             .trimmed();
    if (name.isEmpty()) return;
    typed = name;
    const QString folder = platform::join_path(labels().path(node.path), name);
    // The recycling folder's name is reserved directly below the root only, in any letter case;
    // deeper down it is an ordinary name.
    const bool recycleName =
        node.root && name.compare(QLatin1String(templates::kRecycleFolderName), Qt::CaseInsensitive) == 0;
    // An existing folder is accepted as long as it holds no files directly; a file of that name is
    // refused.
    if (!templates::acceptable_name(name) || recycleName || holds_files(folder) ||
        platform::is_file(platform::resolve_case(folder))) {
      refuse_name();
      continue;
    }
    host_.set_tree_enabled(false);
    const QString existing = platform::resolve_case(folder);
    if (existing.isEmpty() && !platform::make_folders(folder)) {
      // The box is about to return, and a cancel there leaves the command at once, so the tree
      // must not stay disabled.
      host_.set_tree_enabled(true);
      refuse_name();
      continue;
    }
    // An existing folder keeps its spelling on disk: typing "fresh" where "Fresh" exists adds the
    // node "Fresh".
    add_and_open(existing.isEmpty() ? name : platform::last_component(existing), false);
    return;
  }
}

void TreeCommands::duplicate_item() {
  const ReentryGuard guard(busy_);
  if (!guard) return;
  const TreeNode node = normalised(host_.current_node());
  if (!node.overlay || !host_.leave_open_overlay()) return;
  // The overlay's path was taken above, before the selection moves to the parent that receives the
  // copy. The path remembered by copy_item is left alone, so a later paste still uses it.
  host_.select_parent_node();
  const TreeNode parent = normalised(host_.current_node());
  host_.set_tree_enabled(false);
  add_copy_and_open(parent.path, labels().paste_copy(node.path, parent.path));
}

void TreeCommands::edit_template() {
  const ReentryGuard guard(busy_);
  if (!guard) return;
  // Kept as a copy, because leaving the overlay and running the wizard may change the workspace
  // before the name is used.
  const QString templateName = owner_.state().overlay.TemplateName;
  if (templateName.isEmpty()) {
    owner_.services().ask(MSG(owner_.state().messages, msg::kOverlayCreationCanceled),
                          MSG(owner_.state().messages, msg::kCreateNewOverlay), workspace::Buttons::kOk,
                          workspace::BoxIcon::kExclamation);
    return;
  }
  if (!host_.leave_open_overlay()) return;
  host_.edit_template_wizard(templateName);
  // The wizard may have changed templates on disk, so the register is read again before the
  // overlay is reopened from it.
  workspace::scan_templates(owner_);
  host_.reopen_current_node();
}

}  // namespace mainwindow
