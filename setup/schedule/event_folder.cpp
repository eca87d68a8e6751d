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

bool hasEventFile(const QString& folder, const QString& name) {
  return platform::isFile(common::AddSlash(folder) + name + QLatin1String(kEventExtension));
}

ItemResult checkNewName(const QString& folder, const QString& name) {
  if (unsafe_item_name(name)) return kItemBadName;
  if (hasEventFile(folder, name)) return kItemNameTaken;
  return kItemDone;
}

QString newPath(const QString& folder, const QString& name) {
  return common::AddSlash(folder) + name + QLatin1String(kEventExtension);
}

}  // namespace

QStringList list_event_files(const QString& playlistFolder) {
  QStringList paths;
  const QString pattern = QStringLiteral("*") + QLatin1String(kEventExtension);
  for (const QString& name : platform::listFolder(playlistFolder, pattern, platform::EntryKind::Files)) {
    paths << common::AddSlash(playlistFolder) + name;
  }
  std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
    return platform::nameLess(event_name_of(a), event_name_of(b));
  });
  return paths;
}

QString event_file_path(const QString& playlistFolder, const QString& eventName) {
  const QString path = newPath(playlistFolder, eventName);
  const QString found = platform::resolveCase(path);
  return found.isEmpty() ? path : found;
}

ItemResult add_event_file(const QString& playlistFolder, const QString& name) {
  const ItemResult check = checkNewName(playlistFolder, name);
  if (check != kItemDone) return check;
  // As before, a stub that could not be written is not reported here.
  static_cast<void>(
      common::WriteFileText(newPath(playlistFolder, name), QString::fromLatin1(kEventStubLine) + QStringLiteral("\r\n")));
  return kItemDone;
}

ItemResult rename_event_file(const QString& playlistFolder, const QString& path, const QString& newName) {
  const ItemResult check = checkNewName(playlistFolder, newName);
  if (check != kItemDone) return check;
  return QFile::rename(path, newPath(playlistFolder, newName)) ? kItemDone : kItemDiskError;
}

QString propose_event_copy(const QString& playlistFolder, const QString& name) {
  return propose_item_name(name, [&](const QString& candidate) { return hasEventFile(playlistFolder, candidate); });
}

ItemResult duplicate_event_file(const QString& playlistFolder, const QString& path, const QString& newName) {
  const ItemResult check = checkNewName(playlistFolder, newName);
  if (check != kItemDone) return check;
  return platform::copyFileReplacing(path, newPath(playlistFolder, newName)) == platform::kFileOk ? kItemDone
                                                                                                  : kItemDiskError;
}

bool delete_event_file(const QString& path) {
  QFile::remove(path);
  return !QFileInfo::exists(path);
}

}  // namespace schedule
