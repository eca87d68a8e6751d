#include "setup/templates/recycling_folder.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/template_names.h"

namespace templates {

namespace {

// The existing spelling of a path, or the path itself.
QString existing(const QString& path) {
  const QString found = platform::resolveCase(path);
  return found.isEmpty() ? path : found;
}

bool firstComponentIsRecycle(const QString& relative) {
  return relative.section(QLatin1Char('/'), 0, 0) == QLatin1String(kRecycleFolderName);
}

// Copies the tree (or only its own files) and tells whether every file
// arrived.
bool copyTree(const QString& source, const QString& target, bool noSubfolders) {
  common::FolderTree tree;
  tree.copy(source, target, noSubfolders, false);
  return tree.errorNumber() == 0 && tree.TreeFailedCount == 0;
}

// Deletes the folder with everything in it; true when it is gone.
bool removeTree(const QString& folder) {
  common::FolderTree tree;
  tree.deleteTree(folder, false, false);
  return !QFileInfo::exists(platform::withoutTrailingSeparator(folder));
}

QString parentOf(const QString& relative) {
  return relative.contains(QLatin1Char('/')) ? relative.section(QLatin1Char('/'), 0, -2) : QString();
}

}  // namespace

RecyclingFolder::RecyclingFolder(const QString& root)
    : root_(root.isEmpty() ? QString() : platform::withTrailingSeparator(root)) {}

QString RecyclingFolder::path(const QString& relative) const {
  return relative.isEmpty() ? root_ : root_ + relative + QLatin1Char('/');
}

QString RecyclingFolder::recycleFolder() const { return root_ + QLatin1String(kRecycleFolderName) + QLatin1Char('/'); }

bool RecyclingFolder::changeable(const QString& folder) const {
  return !root_.isEmpty() && lies_inside(folder, root_);
}

bool RecyclingFolder::nameTaken(const QString& parentRelative, const QString& name) const {
  if (parentRelative.isEmpty() && name.compare(QLatin1String(kRecycleFolderName), Qt::CaseInsensitive) == 0) return true;
  return !folder_is_free(platform::joinPath(path(parentRelative), name));
}

QString RecyclingFolder::freeName(const QString& parentRelative, const QString& base) const {
  return first_free_name(base, [&](const QString& name) { return nameTaken(parentRelative, name); });
}

QString RecyclingFolder::makeFreeFolder(const QString& parentRelative, const QString& base) const {
  const QString parent = existing(path(parentRelative));
  if (!acceptable_name(base) || !platform::isFolder(parent)) return QString();
  const QString name = freeName(parentRelative, base);
  const QString folder = platform::joinPath(parent, name);
  if (!changeable(folder) || !platform::makeFolders(folder)) return QString();
  return name;
}

QString RecyclingFolder::copyInto(const QString& source, const QString& targetRelative, const QString& base,
                                  bool noSubfolders) const {
  const QString name = makeFreeFolder(targetRelative, base);
  if (name.isEmpty()) return QString();
  const QString target = platform::joinPath(existing(path(targetRelative)), name);
  if (copyTree(source, target, noSubfolders)) return name;
  removeTree(target);
  return QString();
}

QString RecyclingFolder::lastRecycled() const {
  // A scan of its own: a walk of the shared tree may be under way.
  common::FolderTree scan;
  scan.TreeMask = QStringLiteral("programme.ini");
  scan.scan(recycleFolder(), false, false);
  return scan.TreeFilesRel.upperBound() > 0 ? common::GetFolder(scan.TreeFilesRel[1]) : QString();
}

bool RecyclingFolder::recycle(const QString& relative) const {
  if (relative.isEmpty() || firstComponentIsRecycle(relative)) return false;
  const QString source = existing(path(relative));
  if (!changeable(source) || !platform::isFolder(source)) return false;
  // The earlier content is kept aside (hidden from every tree) until the
  // item has arrived whole.
  const QString recycle = platform::withoutTrailingSeparator(recycleFolder());
  const QString earlier = root_ + QStringLiteral(".recycled-earlier");
  if (QFileInfo::exists(earlier)) removeTree(earlier);
  const QString found = platform::resolveCase(recycle);
  const bool kept = !found.isEmpty() && QDir().rename(found, earlier);
  if (!found.isEmpty() && !kept) removeTree(found);
  const auto giveUp = [&] {
    removeTree(recycle);
    if (kept) QDir().rename(earlier, recycle);
    return false;
  };
  const QString target = recycleFolder() + relative;
  static_cast<void>(common::MakePath(target));  // the copy below tells whether it stands
  if (!copyTree(source, target, false)) return giveUp();
  if (!removeTree(source)) {
    // Part of it could not be deleted: put back what was.
    copyTree(target, source, false);
    return giveUp();
  }
  if (kept) removeTree(earlier);
  return true;
}

QString RecyclingFolder::pasteItem(const QString& sourceRelative, const QString& targetRelative) const {
  const QString source = existing(path(sourceRelative));
  if (sourceRelative.isEmpty() || !changeable(source) || !is_item_folder(source)) return QString();
  return copyInto(source, targetRelative, platform::lastComponent(sourceRelative), true);
}

QString RecyclingFolder::restore(const QString& recycledRelative, const QString& targetRelative) const {
  if (recycledRelative.isEmpty()) return QString();
  const QString source = existing(recycleFolder() + recycledRelative);
  if (!lies_inside(source, recycleFolder()) || !is_item_folder(source)) return QString();
  return copyInto(source, targetRelative, platform::lastComponent(recycledRelative), true);
}

bool RecyclingFolder::rename(const QString& relative, const QString& name) const {
  if (relative.isEmpty() || firstComponentIsRecycle(relative) || !acceptable_name(name)) return false;
  const QString source = platform::withoutTrailingSeparator(existing(path(relative)));
  if (!changeable(source) || !platform::isFolder(source)) return false;
  const QString target = platform::joinPath(platform::parentFolder(source), name);
  const QString clash = platform::resolveCase(target);
  const bool sameFolder = !clash.isEmpty() && QDir(clash).canonicalPath() == QDir(source).canonicalPath();
  if (!sameFolder && (!clash.isEmpty() || (parentOf(relative).isEmpty() && nameTaken(QString(), name)))) return false;
  if (!changeable(target)) return false;
  return QDir().rename(source, target);
}

int RecyclingFolder::removeEmptyFolders() const {
  if (root_.isEmpty()) return 0;
  // A scan of its own: a walk of the shared tree may be under way.
  common::FolderTree scan;
  scan.TreeMask = QStringLiteral("*.*");
  scan.scan(root_, false, false);
  std::vector<QString> empty;
  for (int i = 1; i <= scan.TreeDirs.upperBound(); ++i) {
    if (scan.TreeDirFileCount[i] == 0 && scan.TreeDirSubCount[i] == 0 && folder_is_free(scan.TreeDirs[i])) {
      empty.push_back(scan.TreeDirs[i]);
    }
  }
  int removed = 0;
  for (const QString& folder : empty) {
    // rmdir removes only a folder that holds nothing and never what a link
    // points to.
    if (QFileInfo(folder).isSymLink() || !changeable(folder)) continue;
    if (QDir().rmdir(folder)) ++removed;
  }
  return removed;
}

}  // namespace templates
