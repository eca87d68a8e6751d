/*
 * Lists, creates, renames, copies and deletes the event files of a playlist folder. No list is
 * kept between calls, so a caller has to list the folder again after a change. Adding, renaming
 * and duplicating first pass the new name through check_new_name and return its code without
 * touching the disk when it is refused.
 */
#include "setup/schedule/event_folder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "common/linefiles.h"
#include "common/pathnames.h"
#include "platform/files.h"
#include "platform/names.h"
#include "setup/schedule/event_file.h"

namespace schedule {

namespace {

bool has_event_file(const QString& folder, const QString& name) {
  return platform::is_file(common::AddSlash(folder) + name + QLatin1String(kEventExtension));
}

ItemResult check_new_name(const QString& folder, const QString& name) {
  // This test comes first, so that an unsafe name is never joined to the folder and looked up on
  // the disk.
  if (unsafe_item_name(name)) return kItemBadName;
  if (has_event_file(folder, name)) return kItemNameTaken;
  return kItemDone;
}

QString new_path(const QString& folder, const QString& name) {
  return common::AddSlash(folder) + name + QLatin1String(kEventExtension);
}

}  // namespace

QStringList list_event_files(const QString& currentPlaylistFolder) {
  QStringList paths;
  const QString pattern = QStringLiteral("*") + QLatin1String(kEventExtension);
  for (const QString& name : platform::list_folder(currentPlaylistFolder, pattern, platform::EntryKind::kFiles)) {
    paths << common::AddSlash(currentPlaylistFolder) + name;
  }
  // Event names are compared instead of paths, which keeps the extension out of the order. Being
  // stable, the sort leaves names that compare equal in the order the folder gave them.
  std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
    return platform::name_less(event_name_of(a), event_name_of(b));
  });
  return paths;
}

QString event_file_path(const QString& currentPlaylistFolder, const QString& eventName) {
  const QString path = new_path(currentPlaylistFolder, eventName);
  const QString found = platform::resolve_case(path);
  // With "News.kxeve" on the disk, asking for "news" gives the existing file's path and not a
  // second spelling of it.
  return found.isEmpty() ? path : found;
}

ItemResult add_event_file(const QString& currentPlaylistFolder, const QString& name) {
  const ItemResult check = check_new_name(currentPlaylistFolder, name);
  if (check != kItemDone) return check;
  // As before, a stub that could not be written is not reported here.
  static_cast<void>(common::WriteFileText(new_path(currentPlaylistFolder, name),
                                          QString::fromLatin1(kEventStubLine) + QStringLiteral("\r\n")));
  return kItemDone;
}

ItemResult rename_event_file(const QString& currentPlaylistFolder, const QString& path, const QString& newName) {
  const ItemResult check = check_new_name(currentPlaylistFolder, newName);
  if (check != kItemDone) return check;
  // QFile::rename does not overwrite, so a target that appears after the check ends in
  // kItemDiskError.
  return QFile::rename(path, new_path(currentPlaylistFolder, newName)) ? kItemDone : kItemDiskError;
}

QString propose_event_copy(const QString& currentPlaylistFolder, const QString& name) {
  return propose_item_name(name,
                           [&](const QString& candidate) { return has_event_file(currentPlaylistFolder, candidate); });
}

ItemResult duplicate_event_file(const QString& currentPlaylistFolder, const QString& path, const QString& newName) {
  const ItemResult check = check_new_name(currentPlaylistFolder, newName);
  if (check != kItemDone) return check;
  // This copy replaces its target, so the name check above is what protects another event's file.
  return platform::copy_file_replacing(path, new_path(currentPlaylistFolder, newName)) == platform::kFileOk
             ? kItemDone
             : kItemDiskError;
}

bool delete_event_file(const QString& path) {
  QFile::remove(path);
  // Success is judged by the file's absence, not by what remove returned: a file that was already
  // gone counts as deleted.
  return !QFileInfo::exists(path);
}

}  // namespace schedule
