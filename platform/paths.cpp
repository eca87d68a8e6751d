/*
 * Builds and takes apart paths as text, and asks the file system where the answer depends on links
 * or existing folders. Folder results keep a trailing separator, which join_path accepts as well
 * as a bare folder, so they can be combined without a check by the caller.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString native_separators(const QString& path) {
  QString out = path;
  out.replace(QLatin1Char('\\'), QLatin1Char(kSeparator));
  return out;
}

QString with_trailing_separator(const QString& folder) {
  if (folder.isEmpty()) return folder;
  const QString bare = without_trailing_separator(folder);
  // Only the root still ends with a separator here; adding another would turn "/" into "//".
  return bare.endsWith(QLatin1Char(kSeparator)) ? bare : bare + QLatin1Char(kSeparator);
}

QString without_trailing_separator(const QString& path) {
  QString out = path;
  while (out.size() > 1 && out.endsWith(QLatin1Char(kSeparator))) out.chop(1);
  return out;
}

QString join_path(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (folder.endsWith(QLatin1Char(kSeparator))) return folder + name;
  return folder + QLatin1Char(kSeparator) + name;
}

QString parent_folder(const QString& path) {
  const QString trimmed = without_trailing_separator(path);
  const int cut = trimmed.lastIndexOf(QLatin1Char(kSeparator));
  if (cut < 0) return QString();
  // The cut keeps the separator, so the parent of "/a" is "/" and not the empty text that stands
  // for a bare name's folder.
  return trimmed.left(cut + 1);
}

QString last_component(const QString& path) {
  const QString trimmed = without_trailing_separator(path);
  if (trimmed == QLatin1String("/")) return QString();
  return trimmed.mid(trimmed.lastIndexOf(QLatin1Char(kSeparator)) + 1);
}

QString real_path(const QString& path) {
  QString head = QDir::cleanPath(QDir(path).absolutePath());
  QString tail;
  while (!head.isEmpty() && !QFileInfo::exists(head)) {
    // Missing parts move from `head` to `tail` until something exists. With /home/l a link to
    // /srv, /home/l/new/x leaves "/new/x" in `tail` and gives /srv/new/x.
    const int cut = head.lastIndexOf(QLatin1Char('/'));
    if (cut <= 0) return QDir::cleanPath(head + tail);
    tail = head.mid(cut) + tail;
    head = head.left(cut);
  }
  const QString canonical = QFileInfo(head).canonicalFilePath();
  return QDir::cleanPath((canonical.isEmpty() ? head : canonical) + tail);
}

bool lies_inside(const QString& path, const QString& root) {
  if (path.isEmpty() || root.isEmpty()) return false;
  const QString r = real_path(root);
  const QString p = real_path(path);
  return p.startsWith(r == QLatin1String("/") ? r : r + QLatin1Char('/')) && p.size() > r.size() + 1;
}

bool make_folders(const QString& folder) {
  if (folder.isEmpty()) return false;
  return QDir().mkpath(folder);
}

QString program_folder() { return with_trailing_separator(QCoreApplication::applicationDirPath()); }

QString data_folder_of(const QString& programFolder) {
  const QString programs = with_trailing_separator(programFolder);
  const QString installed = QStringLiteral("/" KX_INSTALLED_PROGRAM_DIR "/");
  // The leading slash in `installed` makes the match begin at a whole component, so a folder whose
  // name merely ends the same way does not count as installed.
  if (!programs.endsWith(installed)) return programs;
  const QString data =
      programs.left(programs.size() - installed.size()) + QStringLiteral("/" KX_INSTALLED_DATA_DIR "/");
  return QFileInfo(data).isDir() ? data : programs;
}

QString data_folder() { return data_folder_of(program_folder()); }

}  // namespace platform
