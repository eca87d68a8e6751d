/*
 * Maps playlist names to folders directly below root and lists, makes, renames, copies and deletes
 * them on disk. Existing folders are looked up through existing_folder, so the other functions
 * work with the spelling found on disk and a trailing slash. New names pass check_new_name first,
 * which keeps a bad or taken name apart from the disk errors that may follow. Nothing is cached:
 * each call reads the disk again.
 */
#include "setup/schedule/playlist_folders.h"

#include <QDir>
#include <QFileInfo>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"

namespace schedule {

namespace {

// The folder of the name as it lies on disk, or "" when there is none (or
// the name is not a folder name of its own).
QString existing_folder(const QString& root, const QString& name) {
  // Without these refusals an empty name or "." would lead to root itself, ".." to its parent and
  // a name with a slash to a deeper folder, and delete_playlist would delete that.
  if (root.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
      name == QLatin1String("..")) {
    return QString();
  }
  const QString found = platform::resolve_case(common::AddSlash(root) + name);
  return !found.isEmpty() && QFileInfo(found).isDir() ? common::AddSlash(found) : QString();
}

bool same_folder(const QString& a, const QString& b) {
  return !a.isEmpty() && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// The checks every new name passes: allowed characters, and no folder
// holding a file under that name.
ItemResult check_new_name(const QString& root, const QString& name) {
  if (unsafe_item_name(name)) return kItemBadName;
  const QString existing = existing_folder(root, name);
  if (!existing.isEmpty() && folder_holds_file(existing)) return kItemNameTaken;
  return kItemDone;
}

// A new folder of the name; a folder of that name in any case, even an
// empty one, cannot be made again.
ItemResult make_folder(const QString& root, const QString& name) {
  if (!existing_folder(root, name).isEmpty()) return kItemDiskError;
  return QDir().mkdir(common::AddSlash(root) + name) ? kItemDone : kItemDiskError;
}

}  // namespace

QString playlist_folder(const QString& root, const QString& name) {
  if (root.isEmpty()) return QString();
  const QString existing = existing_folder(root, name);
  return existing.isEmpty() ? common::AddSlash(common::AddSlash(root) + name) : existing;
}

QStringList list_playlist_names(const QString& root) {
  if (root.isEmpty()) return {};
  QStringList names;
  for (const QString& name : platform::list_folder(root, QStringLiteral("*"), platform::EntryKind::kFolders)) {
    if (!name.startsWith(QLatin1Char('.'))) names << name;
  }
  return names;
}

bool folder_holds_file(const QString& folder) {
  return !platform::list_folder(folder, QStringLiteral("*"), platform::EntryKind::kFiles).isEmpty();
}

ItemResult create_playlist(const QString& root, const QString& name) {
  const ItemResult check = check_new_name(root, name);
  if (check != kItemDone) return check;
  return make_folder(root, name);
}

ItemResult rename_playlist(const QString& root, const QString& oldName, const QString& newName) {
  const ItemResult check = check_new_name(root, newName);
  if (check != kItemDone) return check;
  const QString from = existing_folder(root, oldName);
  const QString target = existing_folder(root, newName);
  // When the new name differs only in case, the target found may be the playlist's own folder;
  // same_folder lets that through. Such a rename gets here only for a folder without files, since
  // check_new_name refuses the others as taken.
  if (from.isEmpty() || (!target.isEmpty() && !same_folder(target, from))) return kItemDiskError;
  const QString to = common::AddSlash(root) + newName;
  // existing_folder ends its result with a slash, which is cut off so that rename gets the
  // folder's plain path.
  return QDir().rename(common::CutRight(from, 1), to) ? kItemDone : kItemDiskError;
}

QString propose_playlist_copy(const QString& root, const QString& name) {
  return propose_item_name(name, [&](const QString& candidate) {
    const QString folder = existing_folder(root, candidate);
    return !folder.isEmpty() && folder_holds_file(folder);
  });
}

ItemResult duplicate_playlist(const QString& root, const QString& oldName, const QString& newName) {
  const QString from = existing_folder(root, oldName);
  const ItemResult check = check_new_name(root, newName);
  if (check != kItemDone) return check;
  if (from.isEmpty() || make_folder(root, newName) != kItemDone) return kItemDiskError;
  common::FolderTree tree;
  // Looked up again because the folder exists only since make_folder; before that existing_folder
  // gave "".
  tree.copy(from, existing_folder(root, newName), false, false);
  return kItemDone;
}

bool delete_playlist(const QString& root, const QString& name) {
  const QString folder = existing_folder(root, name);
  if (folder.isEmpty()) return false;
  common::FolderTree tree;
  tree.delete_tree(folder, false, false);
  // Judged by what is on disk afterwards, so a partly deleted folder counts as failure.
  return !QFileInfo::exists(folder);
}

}  // namespace schedule
