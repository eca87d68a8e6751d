#include "setup/templates/template_folders.h"

#include <QDir>

#include <vector>

#include "common/foldertree.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/state.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/template_names.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

QString templatesFolder() { return workspace::settings().TemplatesFolder; }

// The existing spelling of a path, or the path itself.
QString existing(const QString& path) {
  const QString found = platform::resolveCase(path);
  return found.isEmpty() ? path : found;
}

// A folder that may be changed: strictly inside the templates folder and
// not inside the recycle folder unless asked.
bool changeable(const QString& folder) {
  return !templatesFolder().isEmpty() && lies_inside(folder, templatesFolder());
}

bool firstComponentIsRecycle(const QString& relative) {
  return relative.section(QLatin1Char('/'), 0, 0) == QLatin1String(kRecycleFolderName);
}

void setMask(const char* mask) { common::state().tree.TreeMask = QString::fromLatin1(mask); }

// Copies the tree (or only its own files) and tells whether every file
// arrived.
bool copyTree(const QString& source, const QString& target, bool noSubfolders) {
  setMask("*.*");
  common::TreeCopy(source, target, noSubfolders, false);
  const bool ok = common::ErrNumber() == 0 && common::state().tree.TreeFailedCount == 0;
  common::ClearErr();
  return ok;
}

void deleteTree(const QString& folder) {
  if (!changeable(folder)) return;
  common::TreeDelete(folder, false, false);
  common::ClearErr();
}

// Makes parent/name after finding a free name; the name, or "".
QString makeFreeFolder(const QString& parentRelative, const QString& base) {
  const QString parent = existing(templates_path(parentRelative));
  if (!platform::isFolder(parent)) return QString();
  const QString name = free_name(parentRelative, base);
  const QString folder = platform::joinPath(parent, name);
  if (!changeable(folder) || !platform::makeFolders(folder)) return QString();
  return name;
}

}  // namespace

QString templates_path(const QString& relative) {
  return relative.isEmpty() ? templatesFolder() : templatesFolder() + relative + QLatin1Char('/');
}

QString recycle_folder() { return templatesFolder() + QLatin1String(kRecycleFolderName) + QLatin1Char('/'); }

bool is_template_folder(const QString& folder) {
  return platform::isFile(platform::resolveCase(platform::joinPath(folder, QStringLiteral("programme.ini"))));
}

bool holds_template(const QString& folder) {
  setMask("programme.ini");
  common::TreeScan(folder, false, false);
  const bool found = common::state().tree.TreeFiles.upperBound() > 0;
  setMask("*.*");
  common::ClearErr();
  return found;
}

bool name_taken(const QString& parentRelative, const QString& name) {
  if (parentRelative.isEmpty() && name.compare(QLatin1String(kRecycleFolderName), Qt::CaseInsensitive) == 0) return true;
  return !folder_is_free(platform::joinPath(templates_path(parentRelative), name));
}

QString free_name(const QString& parentRelative, const QString& base) {
  return first_free_name(base, [&](const QString& name) { return name_taken(parentRelative, name); });
}

bool write_programme_stub(const QString& folder) {
  common::ClearErr();
  common::WriteFileText(platform::joinPath(folder, QStringLiteral("programme.ini")),
                        workspace::ini_header_line(QStringLiteral("playback program stub")) + QStringLiteral("\r\n"));
  const bool ok = common::ErrNumber() == 0;
  common::ClearErr();
  return ok;
}

int remove_empty_folders() {
  setMask("*.*");
  common::TreeScan(templatesFolder(), false, false);
  const common::TreeState& t = common::state().tree;
  std::vector<QString> empty;
  for (int i = 1; i <= t.TreeDirs.upperBound(); ++i) {
    if (t.TreeDirFileCount[i] == 0 && t.TreeDirSubCount[i] == 0 && folder_is_free(t.TreeDirs[i])) {
      empty.push_back(t.TreeDirs[i]);
    }
  }
  common::ClearErr();
  int removed = 0;
  for (const QString& folder : empty) {
    if (changeable(folder) && QDir().rmdir(folder)) ++removed;
  }
  return removed;
}

QString last_recycled() {
  setMask("programme.ini");
  common::TreeScan(recycle_folder(), false, false);
  const common::TreeState& t = common::state().tree;
  const QString found = t.TreeFilesRel.upperBound() > 0 ? common::GetFolder(t.TreeFilesRel[1]) : QString();
  setMask("*.*");
  common::ClearErr();
  return found;
}

bool recycle_item(const QString& relative) {
  if (relative.isEmpty() || firstComponentIsRecycle(relative)) return false;
  const QString source = existing(templates_path(relative));
  if (!changeable(source) || !platform::isFolder(source)) return false;
  const QString recycle = recycle_folder();
  if (platform::isFolder(existing(recycle))) deleteTree(existing(recycle));
  const QString target = recycle + relative;
  common::MakePath(target);
  common::ClearErr();
  if (!copyTree(source, target, false)) {
    deleteTree(existing(recycle));
    return false;
  }
  deleteTree(source);
  return true;
}

QString paste_template(const QString& sourceRelative, const QString& targetRelative) {
  const QString source = existing(templates_path(sourceRelative));
  if (sourceRelative.isEmpty() || !is_template_folder(source) || !changeable(source)) return QString();
  const QString name = makeFreeFolder(targetRelative, platform::lastComponent(sourceRelative));
  if (name.isEmpty()) return QString();
  copyTree(source, platform::joinPath(existing(templates_path(targetRelative)), name), true);
  return name;
}

QString restore_recycled(const QString& recycledRelative, const QString& targetRelative) {
  if (recycledRelative.isEmpty()) return QString();
  const QString source = existing(recycle_folder() + recycledRelative);
  if (!lies_inside(source, recycle_folder()) || !is_template_folder(source)) return QString();
  const QString name = makeFreeFolder(targetRelative, platform::lastComponent(recycledRelative));
  if (name.isEmpty()) return QString();
  copyTree(source, platform::joinPath(existing(templates_path(targetRelative)), name), false);
  return name;
}

bool rename_item(const QString& relative, const QString& name) {
  if (relative.isEmpty() || !acceptable_name(name)) return false;
  const QString source = platform::withoutTrailingSeparator(existing(templates_path(relative)));
  if (!changeable(source) || !platform::isFolder(source)) return false;
  const QString parentRelative = relative.contains(QLatin1Char('/')) ? relative.section(QLatin1Char('/'), 0, -2) : QString();
  const QString target = platform::joinPath(platform::parentFolder(source), name);
  const QString clash = platform::resolveCase(target);
  const bool sameFolder = !clash.isEmpty() && QDir(clash).canonicalPath() == QDir(source).canonicalPath();
  if (!sameFolder && (!clash.isEmpty() || (parentRelative.isEmpty() && name_taken(QString(), name)))) return false;
  if (!changeable(target)) return false;
  return QDir().rename(source, target);
}

}  // namespace templates
