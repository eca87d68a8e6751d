#include "setup/schedule/playlist_folders.h"

#include <QDir>
#include <QFileInfo>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/workspace/state.h"

namespace schedule {

namespace {

QString playlistsRoot() { return workspace::settings().PlaylistsFolder; }

// The folder of the name as it lies on disk, or "" when there is none (or
// the name is not a folder name of its own).
QString existingFolder(const QString& name) {
  const QString root = playlistsRoot();
  if (root.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
      name == QLatin1String("..")) {
    return QString();
  }
  const QString found = platform::resolveCase(common::AddSlash(root) + name);
  return !found.isEmpty() && QFileInfo(found).isDir() ? common::AddSlash(found) : QString();
}

bool sameFolder(const QString& a, const QString& b) {
  return !a.isEmpty() && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// The checks every new name passes: allowed characters, and no folder
// holding a file under that name.
ItemResult checkNewName(const QString& name) {
  if (unsafe_item_name(name)) return kItemBadName;
  const QString existing = existingFolder(name);
  if (!existing.isEmpty() && folder_holds_file(existing)) return kItemNameTaken;
  return kItemDone;
}

// A new folder of the name; a folder of that name in any case, even an
// empty one, cannot be made again.
ItemResult makeFolder(const QString& name) {
  if (!existingFolder(name).isEmpty()) return kItemDiskError;
  return QDir().mkdir(common::AddSlash(playlistsRoot()) + name) ? kItemDone : kItemDiskError;
}

}  // namespace

QString playlist_folder(const QString& name) {
  const QString root = playlistsRoot();
  if (root.isEmpty()) return QString();
  const QString existing = existingFolder(name);
  return existing.isEmpty() ? common::AddSlash(common::AddSlash(root) + name) : existing;
}

QStringList list_playlist_names() {
  const QString root = playlistsRoot();
  if (root.isEmpty()) return {};
  QStringList names;
  for (const QString& name : platform::listFolder(root, QStringLiteral("*"), platform::EntryKind::Folders)) {
    if (!name.startsWith(QLatin1Char('.'))) names << name;
  }
  return names;
}

bool folder_holds_file(const QString& folder) {
  return !platform::listFolder(folder, QStringLiteral("*"), platform::EntryKind::Files).isEmpty();
}

ItemResult create_playlist(const QString& name) {
  const ItemResult check = checkNewName(name);
  if (check != kItemDone) return check;
  return makeFolder(name);
}

ItemResult rename_playlist(const QString& oldName, const QString& newName) {
  const ItemResult check = checkNewName(newName);
  if (check != kItemDone) return check;
  const QString from = existingFolder(oldName);
  const QString target = existingFolder(newName);
  if (from.isEmpty() || (!target.isEmpty() && !sameFolder(target, from))) return kItemDiskError;
  const QString to = common::AddSlash(playlistsRoot()) + newName;
  return QDir().rename(common::CutRight(from, 1), to) ? kItemDone : kItemDiskError;
}

QString propose_playlist_copy(const QString& name) {
  return propose_item_name(name, [&](const QString& candidate) {
    const QString folder = existingFolder(candidate);
    return !folder.isEmpty() && folder_holds_file(folder);
  });
}

ItemResult duplicate_playlist(const QString& oldName, const QString& newName) {
  const QString from = existingFolder(oldName);
  const ItemResult check = checkNewName(newName);
  if (check != kItemDone) return check;
  if (from.isEmpty() || makeFolder(newName) != kItemDone) return kItemDiskError;
  common::FolderTree tree;
  tree.copy(from, existingFolder(newName), false, false);
  return kItemDone;
}

bool delete_playlist(const QString& name) {
  const QString folder = existingFolder(name);
  if (folder.isEmpty()) return false;
  common::FolderTree tree;
  tree.deleteTree(folder, false, false);
  return !QFileInfo::exists(folder);
}

}  // namespace schedule
