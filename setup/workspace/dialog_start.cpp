/*
 * Picks an existing place for a file or folder dialog to open in. Remembered places are tried
 * first, then the folders of the settings, then the home folder. A final '/' marks a folder in the
 * result, and the folder variant relies on this to tell a folder from a chosen file.
 */
#include "setup/workspace/dialog_start.h"

#include <QDir>
#include <QFileInfo>

#include "platform/paths.h"
#include "setup/workspace/tables.h"

namespace workspace {

namespace {

QString as_folder(const QString& path) { return platform::with_trailing_separator(QDir::cleanPath(path)); }

// A remembered place that can still be shown; "" when none.
QString usable(const QString& remembered) {
  const QString path = platform::native_separators(remembered.trimmed());
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return QString();
  const QFileInfo info(path);
  if (info.isDir()) return as_folder(path);
  if (info.isFile()) return QDir::cleanPath(path);
  // The path itself is gone here: for "/work/old/a.gif" the answer is "/work/old/" if that folder
  // still exists, else nothing, and the caller tries the next place.
  const QFileInfo folder(info.absolutePath());
  return folder.isDir() && !path.endsWith(QLatin1Char('/')) ? as_folder(folder.filePath()) : QString();
}

}  // namespace

QString file_dialog_start(const WorkspaceSettings& settings, const QStringList& remembered) {
  for (const QString& place : remembered) {
    const QString start = usable(place);
    if (!start.isEmpty()) return start;
  }
  for (const QString& folder : {settings.DocumentsFolder, settings.RootFolder}) {
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return as_folder(folder);
  }
  return as_folder(QDir::homePath());
}

QString folder_dialog_start(const WorkspaceSettings& settings, const QStringList& remembered) {
  const QString start = file_dialog_start(settings, remembered);
  return start.endsWith(QLatin1Char('/')) ? start : as_folder(QFileInfo(start).absolutePath());
}

}  // namespace workspace
