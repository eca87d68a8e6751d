/*
 * Gives the wizard its folder commands on the templates folder, mostly by passing them to a
 * RecyclingFolder. That object is built anew from the settings in each call, so nothing is kept
 * between calls and a changed TemplatesFolder takes effect with the next one. Only the tests for a
 * template and the writing of the stub work on a full folder path; the commands take paths
 * relative to the root.
 */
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

RecyclingFolder templates_tree(const workspace::WorkspaceSettings& settings) {
  return RecyclingFolder(settings.TemplatesFolder);
}

QString templates_path(const workspace::WorkspaceSettings& settings, const QString& relative) {
  return templates_tree(settings).path(relative);
}

bool is_template_folder(const QString& folder) { return is_item_folder(folder); }

bool holds_template(const QString& folder) {
  // A scan of its own: a walk of the shared tree may be under way.
  common::FolderTree scan;
  // The mask must be set before the scan, so that TreeFiles collects only programme files; one hit
  // is enough.
  scan.TreeMask = workspace::kProgrammeFileName;
  scan.scan(folder, false, false);
  return scan.TreeFiles.upper_bound() > 0;
}

bool write_programme_stub(const workspace::Environment& env, const QString& folder) {
  // WriteFileText returns 0 on success, hence the comparison.
  return common::WriteFileText(platform::join_path(folder, workspace::kProgrammeFileName),
                               workspace::ini_header_line(env, QStringLiteral("playback program stub")) +
                                   QStringLiteral("\r\n")) == 0;
}

bool recycle_item(const workspace::WorkspaceSettings& settings, const QString& relative) {
  return templates_tree(settings).recycle(relative);
}

QString paste_template(const workspace::WorkspaceSettings& settings, const QString& sourceRelative,
                       const QString& targetRelative) {
  // Pasting "News" beside itself yields "News(1)", so callers must use the returned name.
  return templates_tree(settings).paste_copy(sourceRelative, targetRelative);
}

QString restore_recycled(const workspace::WorkspaceSettings& settings, const QString& recycledRelative,
                         const QString& targetRelative) {
  return templates_tree(settings).restore(recycledRelative, targetRelative);
}

bool rename_item(const workspace::WorkspaceSettings& settings, const QString& relative, const QString& name) {
  return templates_tree(settings).rename(relative, name);
}

}  // namespace templates
