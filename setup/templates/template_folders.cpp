#include "setup/templates/template_folders.h"

#include "common/foldertree.h"
#include "common/linefiles.h"
#include "platform/paths.h"
#include "setup/templates/recycling_folder.h"
#include "setup/templates/template_names.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

RecyclingFolder templatesTree() { return RecyclingFolder(workspace::owner().state().settings.TemplatesFolder); }

}  // namespace

QString templates_path(const QString& relative) { return templatesTree().path(relative); }

QString recycle_folder() { return templatesTree().recycleFolder(); }

bool is_template_folder(const QString& folder) { return is_item_folder(folder); }

bool holds_template(const QString& folder) {
  // A scan of its own: a walk of the shared tree may be under way.
  common::FolderTree scan;
  scan.TreeMask = QStringLiteral("programme.ini");
  scan.scan(folder, false, false);
  return scan.TreeFiles.upperBound() > 0;
}

bool name_taken(const QString& parentRelative, const QString& name) {
  return templatesTree().nameTaken(parentRelative, name);
}

QString free_name(const QString& parentRelative, const QString& base) {
  return templatesTree().freeName(parentRelative, base);
}

bool write_programme_stub(const QString& folder) {
  return common::WriteFileText(platform::joinPath(folder, QStringLiteral("programme.ini")),
                               workspace::ini_header_line(workspace::owner().env(), QStringLiteral("playback program stub")) +
                                   QStringLiteral("\r\n")) == 0;
}

int remove_empty_folders() { return templatesTree().removeEmptyFolders(); }

QString last_recycled() { return templatesTree().lastRecycled(); }

bool recycle_item(const QString& relative) { return templatesTree().recycle(relative); }

QString paste_template(const QString& sourceRelative, const QString& targetRelative) {
  return templatesTree().pasteItem(sourceRelative, targetRelative);
}

QString restore_recycled(const QString& recycledRelative, const QString& targetRelative) {
  return templatesTree().restore(recycledRelative, targetRelative);
}

bool rename_item(const QString& relative, const QString& name) { return templatesTree().rename(relative, name); }

}  // namespace templates
