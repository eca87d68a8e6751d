#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString nativeSeparators(const QString& path) {
  QString out = path;
  out.replace(QLatin1Char('\\'), QLatin1Char(kSeparator));
  return out;
}

QString withTrailingSeparator(const QString& folder) {
  if (folder.isEmpty()) return folder;
  const QString bare = withoutTrailingSeparator(folder);
  return bare.endsWith(QLatin1Char(kSeparator)) ? bare : bare + QLatin1Char(kSeparator);
}

QString withoutTrailingSeparator(const QString& path) {
  QString out = path;
  while (out.size() > 1 && out.endsWith(QLatin1Char(kSeparator))) out.chop(1);
  return out;
}

QString joinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  if (folder.endsWith(QLatin1Char(kSeparator))) return folder + name;
  return folder + QLatin1Char(kSeparator) + name;
}

QString parentFolder(const QString& path) {
  const QString trimmed = withoutTrailingSeparator(path);
  const int cut = trimmed.lastIndexOf(QLatin1Char(kSeparator));
  if (cut < 0) return QString();
  return trimmed.left(cut + 1);
}

QString lastComponent(const QString& path) {
  const QString trimmed = withoutTrailingSeparator(path);
  if (trimmed == QLatin1String("/")) return QString();
  return trimmed.mid(trimmed.lastIndexOf(QLatin1Char(kSeparator)) + 1);
}

QString realPath(const QString& path) {
  QString head = QDir::cleanPath(QDir(path).absolutePath());
  QString tail;
  while (!head.isEmpty() && !QFileInfo::exists(head)) {
    const int cut = head.lastIndexOf(QLatin1Char('/'));
    if (cut <= 0) return QDir::cleanPath(head + tail);
    tail = head.mid(cut) + tail;
    head = head.left(cut);
  }
  const QString canonical = QFileInfo(head).canonicalFilePath();
  return QDir::cleanPath((canonical.isEmpty() ? head : canonical) + tail);
}

bool liesInside(const QString& path, const QString& root) {
  if (path.isEmpty() || root.isEmpty()) return false;
  const QString r = realPath(root);
  const QString p = realPath(path);
  return p.startsWith(r == QLatin1String("/") ? r : r + QLatin1Char('/')) && p.size() > r.size() + 1;
}

bool makeFolders(const QString& folder) {
  if (folder.isEmpty()) return false;
  return QDir().mkpath(folder);
}

QString programFolder() {
  return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

}  // namespace platform
