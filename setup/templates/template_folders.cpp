#include "setup/templates/template_folders.h"

#include "common/foldertree.h"
#include "common/linefiles.h"
#include "platform/paths.h"
#include "setup/templates/recycling_folder.h"
#include "setup/templates/template_names.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

RecyclingFolder templates_tree(const workspace::WorkspaceSettings& settings) { return RecyclingFolder(settings.TemplatesFolder); }

}  // namespace

QString templates_path(const workspace::WorkspaceSettings& settings, const QString& relative) {
  return templates_tree(settings).path(relative);
}

QString recycle_folder(const workspace::WorkspaceSettings& settings) { return templates_tree(settings).recycleFolder(); }

bool is_template_folder(const QString& folder) { return is_item_folder(folder); }

bool holds_template(const QString& folder) {
  // A scan of its own: a walk of the shared tree may be under way.
  common::FolderTree scan;
  scan.TreeMask = workspace::kProgrammeFileName;
  scan.scan(folder, false, false);
  return scan.TreeFiles.upperBound() > 0;
}

bool name_taken(const workspace::WorkspaceSettings& settings, const QString& parentRelative, const QString& name) {
  return templates_tree(settings).nameTaken(parentRelative, name);
}

QString free_name(const workspace::WorkspaceSettings& settings, const QString& parentRelative, const QString& base) {
  return templates_tree(settings).freeName(parentRelative, base);
}

bool write_programme_stub(const workspace::Environment& env, const QString& folder) {
  return common::WriteFileText(platform::join_path(folder, workspace::kProgrammeFileName),
                               workspace::ini_header_line(env, QStringLiteral("playback program stub")) +
                                   QStringLiteral("\r\n")) == 0;
}

int remove_empty_folders(const workspace::WorkspaceSettings& settings) { return templates_tree(settings).removeEmptyFolders(); }

QString last_recycled(const workspace::WorkspaceSettings& settings) { return templates_tree(settings).lastRecycled(); }

bool recycle_item(const workspace::WorkspaceSettings& settings, const QString& relative) {
  return templates_tree(settings).recycle(relative);
}

QString paste_template(const workspace::WorkspaceSettings& settings, const QString& sourceRelative,
                       const QString& targetRelative) {
  return templates_tree(settings).pasteItem(sourceRelative, targetRelative);
}

QString restore_recycled(const workspace::WorkspaceSettings& settings, const QString& recycledRelative,
                         const QString& targetRelative) {
  return templates_tree(settings).restore(recycledRelative, targetRelative);
}

bool rename_item(const workspace::WorkspaceSettings& settings, const QString& relative, const QString& name) {
  return templates_tree(settings).rename(relative, name);
}

}  // namespace templates
