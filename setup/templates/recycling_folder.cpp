/*
 * Copies, renames, recycles and restores item folders under one root, with paths given relative to
 * that root. The recycle folder sits directly below the root and holds the content of the latest
 * recycling, stored under its former relative path. Pasting and restoring share copy_into(), which
 * makes a folder with a free name and removes it again if the copy is incomplete. Methods that
 * change the disk first pass changeable(), which refuses everything when the root is empty.
 */
#include "setup/templates/recycling_folder.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/template_names.h"
#include "setup/workspace/programme_file.h"

namespace templates {

namespace {

// The existing spelling of a path, or the path itself.
QString existing(const QString& path) {
  const QString found = platform::resolve_case(path);
  return found.isEmpty() ? path : found;
}

bool first_component_is_recycle(const QString& relative) {
  return relative.section(QLatin1Char('/'), 0, 0) == QLatin1String(kRecycleFolderName);
}

// Copies the tree (or only its own files) and tells whether every file
// arrived.
bool copy_tree(const QString& source, const QString& target, bool noSubfolders) {
  common::FolderTree tree;
  tree.copy(source, target, noSubfolders, false);
  // Both are checked: the first tells of an error of the operation, the second of single files
  // that failed.
  return tree.error_number() == 0 && tree.TreeFailedCount == 0;
}

// Deletes the folder with everything in it; true when it is gone.
bool remove_tree(const QString& folder) {
  common::FolderTree tree;
  tree.delete_tree(folder, false, false);
  // Success is read from the disk, not from what the deletion reports.
  return !QFileInfo::exists(platform::without_trailing_separator(folder));
}

// "a/b/c" gives "a/b"; a top-level "a" gives an empty string, which stands for the root.
QString parent_of(const QString& relative) {
  return relative.contains(QLatin1Char('/')) ? relative.section(QLatin1Char('/'), 0, -2) : QString();
}

}  // namespace

// An empty root is kept empty, as changeable() and remove_empty_folders() take that as having no
// root to work in.
RecyclingFolder::RecyclingFolder(const QString& root)
    : root_(root.isEmpty() ? QString() : platform::with_trailing_separator(root)) {}

QString RecyclingFolder::path(const QString& relative) const {
  return relative.isEmpty() ? root_ : root_ + relative + QLatin1Char('/');
}

QString RecyclingFolder::recycle_folder() const { return root_ + QLatin1String(kRecycleFolderName) + QLatin1Char('/'); }

bool RecyclingFolder::changeable(const QString& folder) const {
  return !root_.isEmpty() && platform::lies_inside(folder, root_);
}

// The recycle folder's name is reserved directly below the root in any letter case, even while no
// such folder exists. Deeper down it is a name like others.
bool RecyclingFolder::name_taken(const QString& parentRelative, const QString& name) const {
  if (parentRelative.isEmpty() && name.compare(QLatin1String(kRecycleFolderName), Qt::CaseInsensitive) == 0)
    return true;
  return !folder_is_free(platform::join_path(path(parentRelative), name));
}

QString RecyclingFolder::free_name(const QString& parentRelative, const QString& base) const {
  return first_free_name(base, [&](const QString& name) { return name_taken(parentRelative, name); });
}

// Returns the name, not the path, of the folder it has made; it may differ from the base when that
// is taken. The parent must already exist.
QString RecyclingFolder::make_free_folder(const QString& parentRelative, const QString& base) const {
  const QString parent = existing(path(parentRelative));
  if (!acceptable_name(base) || !platform::is_folder(parent)) return QString();
  const QString name = free_name(parentRelative, base);
  const QString folder = platform::join_path(parent, name);
  if (!changeable(folder) || !platform::make_folders(folder)) return QString();
  return name;
}

QString RecyclingFolder::copy_into(const QString& source, const QString& targetRelative, const QString& base,
                                   bool noSubfolders) const {
  const QString name = make_free_folder(targetRelative, base);
  if (name.isEmpty()) return QString();
  const QString target = platform::join_path(existing(path(targetRelative)), name);
  if (copy_tree(source, target, noSubfolders)) return name;
  // Only the folder made a few steps above is deleted, so a failed copy costs no earlier content.
  remove_tree(target);
  return QString();
}

QString RecyclingFolder::last_recycled() const {
  // A scan of its own: a walk of the shared tree may be under way.
  common::FolderTree scan;
  scan.TreeMask = workspace::kProgrammeFileName;
  scan.scan(recycle_folder(), false, false);
  // The first programme file found marks the recycled item, and its folder relative to the recycle
  // folder is the form restore() expects. Empty when nothing is recycled.
  return scan.TreeFilesRel.upper_bound() > 0 ? common::GetFolder(scan.TreeFilesRel[1]) : QString();
}

// Moves an item by copying it whole and only then deleting the source. The root itself and
// anything already recycled are refused.
bool RecyclingFolder::recycle(const QString& relative) const {
  if (relative.isEmpty() || first_component_is_recycle(relative)) return false;
  const QString source = existing(path(relative));
  if (!changeable(source) || !platform::is_folder(source)) return false;
  // The earlier content is kept aside (hidden from every tree) until the
  // item has arrived whole.
  const QString recycle = platform::without_trailing_separator(recycle_folder());
  const QString earlier = root_ + QStringLiteral(".recycled-earlier");
  // A leftover of this name would make the rename below fail.
  if (QFileInfo::exists(earlier)) remove_tree(earlier);
  const QString found = platform::resolve_case(recycle);
  const bool kept = !found.isEmpty() && QDir().rename(found, earlier);
  // When the earlier content cannot be set aside it is deleted, so that it does not mix with the
  // new item; giveUp() then has nothing to bring back.
  if (!found.isEmpty() && !kept) remove_tree(found);
  // Clears the new content first, because the earlier folder can only be renamed to a name that is
  // free.
  const auto giveUp = [&] {
    remove_tree(recycle);
    if (kept) QDir().rename(earlier, recycle);
    return false;
  };
  // The relative path is kept, so "news/intro" lands in "news/intro" below the recycle folder and
  // its origin stays readable.
  const QString target = recycle_folder() + relative;
  static_cast<void>(common::MakePath(target));  // the copy below tells whether it stands
  if (!copy_tree(source, target, false)) return giveUp();
  if (!remove_tree(source)) {
    // Part of it could not be deleted: put back what was.
    copy_tree(target, source, false);
    return giveUp();
  }
  // Dropped last, once the new item has arrived and its source is gone.
  if (kept) remove_tree(earlier);
  return true;
}

// Copies the item's own files without its subfolders. Pasting next to the source works too, since
// the copy takes a free name.
QString RecyclingFolder::paste_copy(const QString& sourceRelative, const QString& targetRelative) const {
  const QString source = existing(path(sourceRelative));
  if (sourceRelative.isEmpty() || !changeable(source) || !is_item_folder(source)) return QString();
  return copy_into(source, targetRelative, platform::last_component(sourceRelative), true);
}

QString RecyclingFolder::restore(const QString& recycledRelative, const QString& targetRelative) const {
  if (recycledRelative.isEmpty()) return QString();
  const QString source = existing(recycle_folder() + recycledRelative);
  // The item must lie in the recycle folder, so a relative path that climbs out of it is refused.
  // The recycled copy stays where it is after a restore.
  if (!platform::lies_inside(source, recycle_folder()) || !is_item_folder(source)) return QString();
  return copy_into(source, targetRelative, platform::last_component(recycledRelative), true);
}

bool RecyclingFolder::rename(const QString& relative, const QString& name) const {
  if (relative.isEmpty() || first_component_is_recycle(relative) || !acceptable_name(name)) return false;
  const QString source = platform::without_trailing_separator(existing(path(relative)));
  if (!changeable(source) || !platform::is_folder(source)) return false;
  const QString target = platform::join_path(platform::parent_folder(source), name);
  const QString clash = platform::resolve_case(target);
  // Changing only the case, "intro" to "Intro", finds the folder itself as the clash; comparing
  // canonical paths lets that through, while a different folder of that name stops the rename.
  const bool sameFolder = !clash.isEmpty() && QDir(clash).canonicalPath() == QDir(source).canonicalPath();
  // At the top level name_taken() is asked as well, because it also guards the recycle folder's
  // name.
  if (!sameFolder && (!clash.isEmpty() || (parent_of(relative).isEmpty() && name_taken(QString(), name)))) return false;
  if (!changeable(target)) return false;
  return QDir().rename(source, target);
}

// Works in two passes, first collecting and then deleting, so the scan's lists are complete before
// the disk changes. With "a/b" and nothing in "b", only "b" goes: "a" had a subfolder when scanned
// and stays until another call. Returns the number of folders removed.
int RecyclingFolder::remove_empty_folders() const {
  if (root_.isEmpty()) return 0;
  // A scan of its own: a walk of the shared tree may be under way.
  common::FolderTree scan;
  scan.TreeMask = QStringLiteral("*.*");
  scan.scan(root_, false, false);
  std::vector<QString> empty;
  for (int i = 1; i <= scan.TreeDirs.upper_bound(); ++i) {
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
