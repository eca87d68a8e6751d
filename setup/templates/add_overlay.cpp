/*
 * Runs the choice of a template and the creation of a new overlay's folder. Loading the form scans
 * the templates folder into a tree; clicking a template there makes it the current one in the
 * shared state, builds its preview, proposes a free name and enables OK. OK checks the name, makes
 * the folder and only then fills the result. The state is written to while the user is still
 * choosing, so a snapshot is taken at construction, which Cancel restores.
 */
#include "setup/templates/add_overlay.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/template_folders.h"
#include "setup/templates/template_names.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"

namespace templates {

using workspace::Answer;
using workspace::BoxIcon;
using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

// The labels folder's folder for a target path relative to it ("" = the
// labels folder itself).
QString target_path(const workspace::Workspace& w, const QString& target) {
  const QString labels = platform::with_trailing_separator(w.settings.LabelsFolder);
  return target.isEmpty() ? labels : platform::with_trailing_separator(platform::join_path(labels, target));
}

}  // namespace

QString first_template_id(const QString& templateFolder) {
  if (templateFolder.isEmpty()) return QString();
  const QStringList ids = platform::list_folder(templateFolder, QStringLiteral("*.tid"));
  return ids.isEmpty() ? QString() : ids.first().toLower();
}

AddOverlayDialog::AddOverlayDialog(workspace::StateOwner& owner, const QString& targetFolder,
                                   std::function<void()> openWizard)
    : owner_(owner), openWizard_(std::move(openWizard)), snapshot_(owner.state()), targetFolder_(targetFolder) {}

const workspace::MessageTable& AddOverlayDialog::messages() const { return owner_.state().messages; }

void AddOverlayDialog::Form_Load(const QRect& previewArea) {
  result_.reset();
  previewArea_ = previewArea;
  itemFolder_ = targetFolder_.isEmpty() ? QStringLiteral("/") : targetFolder_;
  fill_template_tree();
}

// Only the folders on the way to a template get a node.
void AddOverlayDialog::fill_template_tree() {
  tree_.reset(MSG(messages(), msg::kAllTemplates));
  const QString root = owner_.state().settings.TemplatesFolder;
  common::FolderTree tree;
  tree.TreeMask = workspace::kProgrammeFileName;
  tree.scan(root, false, false);
  const common::StringList files = tree.TreeFilesRel;
  bool any = false;
  for (const QString& file : files) {
    // A template is found by its programme file, and the folders of that file's relative path
    // become nodes. A file in a/b gives the key root + "a/" with tag f, then root + "a/b/" with
    // tag t, the second under the first. A file directly in the templates folder has no parts and
    // is skipped, as is one under the recycle folder at the top level.
    const QStringList parts = common::GetFolder(file).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.first() == QLatin1String(kRecycleFolderName)) continue;
    if (parts.contains(QStringLiteral(".")) || parts.contains(QStringLiteral(".."))) continue;
    QString key = tree_.root_key();
    for (int i = 0; i < parts.size(); ++i) {
      const QString parent = key;
      key += parts[i] + QLatin1Char('/');
      tree_.add(parent, parts[i], i == parts.size() - 1 ? QLatin1Char('t') : QLatin1Char('f'));
    }
    any = true;
  }
  templates_tree(owner_.state().settings).remove_empty_folders();
  if (!any) tree_ = TemplateTree();
  selectedNode_ = any ? tree_.root_key() : QString();
}

void AddOverlayDialog::TreeView1_NodeClick(const QString& key) {
  const TreeNode* n = tree_.node(key);
  if (n == nullptr) return;
  templateNode_ = key;
  selectedNode_ = key;
  if (n->tag == QLatin1Char('t')) {
    workspace::debug_log(owner_.state(), QStringLiteral("node path ") + tree_.node_path(key));
    workspace::set_current_template(owner_, tree_.node_path(key));
    // The lookup reads TemplateFolder from the state, so set_current_template has to run first.
    owner_.change(workspace::Aspect::kOverlay,
                  [](workspace::Workspace& w) { w.overlay.TemplateTID = first_template_id(w.overlay.TemplateFolder); });
    workspace::debug_log(owner_.state(), QStringLiteral("show_template_preview "));
    show_template_info();
    workspace::debug_log(owner_.state(), QStringLiteral("Generate_Unigue_Name "));
    generate_unique_name(n->text);
    okEnabled_ = true;
  } else {
    clear_template_preview();
    name_.clear();
    okEnabled_ = false;
  }
}

void AddOverlayDialog::TreeView1_KeyUp(const QString& key) {
  if (tree_.node(key) != nullptr) templateNode_ = key;
}

// The debug log follows the steps: picture, fields, readme.
void AddOverlayDialog::show_template_info() {
  const workspace::CurrentOverlay& o = owner_.state().overlay;
  const QString folder = o.TemplateFolder;
  workspace::debug_log(owner_.state(), QStringLiteral("-- show_picture_preview "));
  if (!platform::existing_file(platform::join_path(folder, QStringLiteral("sample.gif"))).isEmpty()) {
    workspace::debug_log(owner_.state(), QStringLiteral("-- -- LoadPicture"));
  }
  owner_.change(workspace::Aspect::kOverlay, [&folder](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
  workspace::debug_log(owner_.state(), QStringLiteral("-- restore_fields_ini, FolderSelected = ") + o.OverlayFolder);
  workspace::restore_fields_ini(owner_);
  // This path, with readme.txt as the fallback, goes only into the log; template_preview is handed
  // the folder itself.
  QString readme = template_readme_path(owner_.state(), folder);
  if (readme.isEmpty()) readme = platform::join_path(folder, QStringLiteral("readme.txt"));
  workspace::debug_log(owner_.state(), QStringLiteral("-- Read_File_All_Body ") + readme);
  preview_ = template_preview(owner_.state(), folder, previewArea_, FitAlign::kWideAtTop);
}

void AddOverlayDialog::clear_template_preview() {
  preview_ = TemplatePreview();
  preview_.rect = previewArea_;
}

void AddOverlayDialog::generate_unique_name(const QString& name) {
  const QString folder = target_path(owner_.state(), targetFolder_);
  // The callback answers true for a candidate that is taken in the target folder; names used in
  // other folders do not count.
  name_ = first_free_name(name, [&](const QString& candidate) { return !folder_is_free(folder + candidate); });
  show_length_hint(name_);
}

void AddOverlayDialog::show_length_hint(const QString& text) {
  // One hint serves both text boxes, so a change in either first clears what the other left. It
  // appears from 60 characters on, the length at which accepts_key starts to drop printable keys;
  // the text itself is not cut here.
  info_.clear();
  if (text.size() >= kOverlayTextLength)
    info_ = MSG(messages(), msg::kMaximumCharactersAllowedText)
                .replace(QLatin1Char('$'), QString::number(kOverlayTextLength));
}

void AddOverlayDialog::txtNAME_Change(const QString& text) {
  name_ = text;
  show_length_hint(text);
}

void AddOverlayDialog::txtDESCR_Change(const QString& text) {
  description_ = text;
  show_length_hint(text);
}

// Codes below 32 are control characters such as backspace (8), which must pass or a full box could
// not be shortened by key. With 59 characters a letter is taken, with 60 it is not.
bool AddOverlayDialog::accepts_key(const QString& text, QChar typed) {
  return typed.unicode() < 32 || text.size() < kOverlayTextLength;
}

void AddOverlayDialog::cmdOK_Click() {
  if (!okEnabled_) return;
  QString name = common::trim_blanks(name_);
  if (name.isEmpty()) {
    wizard_box(owner_, MSG(messages(), msg::kCantCreateOverlaySupply), msg::kCreateNewOverlay, Buttons::kOk);
    return;
  }
  const QString safe = common::SafeFileName(name);
  if (safe != name) {
    if (wizard_box(owner_, MSG(messages(), msg::kSomeCharactersNotAllowed) + QStringLiteral("\r\n") + safe,
                   msg::kConfirmRejectChanges, Buttons::kOkCancel, BoxIcon::kQuestion) != Answer::kOk)
      return;
    name = safe;
    name_ = safe;
  }
  const QString parent = target_path(owner_.state(), targetFolder_);
  const QString path = parent + name;
  // A programme file marks the folder as an existing overlay. A folder of that name without one
  // gets past this test but not past mkdir, which returns false for a folder that exists.
  if (platform::is_file(path + QLatin1Char('/') + workspace::kProgrammeFileName)) {
    wizard_box(owner_, MSG(messages(), msg::kCantCreateOverlayNameUnique), msg::kCreateNewOverlay, Buttons::kOk);
    return;
  }
  // Dots only would name the target folder or its parent.
  errno = 0;
  // The checks stand before mkdir and stop it through &&. errno was zeroed above, so a failure
  // from some earlier operation is not reported as the reason; if it is still 0, the box says that
  // the name is not valid.
  const bool made = acceptable_name(name) && platform::lies_inside(path, owner_.state().settings.LabelsFolder) &&
                    QDir(parent).mkdir(name);
  if (!made) {
    // Copied at once, because the calls that build the message may change errno.
    const int error = errno;
    const QString reason =
        error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : MSG(messages(), msg::kNameNotValid);
    wizard_box(owner_,
               MSG(messages(), msg::kCantCreateOverlayNameErratic) + QStringLiteral("\r\n") + path +
                   QStringLiteral("\r\n") + reason,
               msg::kCreateNewOverlay, Buttons::kOk);
    return;
  }
  const QString description = common::trim_blanks(description_);
  result_ = AddedOverlay{name, description};
  closed_ = true;
}

void AddOverlayDialog::cmdCANCEL_Click() {
  result_.reset();
  snapshot_.restore(owner_);
  closed_ = true;
}

void AddOverlayDialog::cmdWIZARD_Click() {
  // The templates may have changed by the time the wizard returns, so the old preview, name and OK
  // state are dropped before the tree is built anew. The user has to click a template again to
  // enable OK.
  openWizard_();
  clear_template_preview();
  name_.clear();
  okEnabled_ = false;
  templateNode_.clear();
  workspace::scan_templates(owner_);
  fill_template_tree();
}

}  // namespace templates
