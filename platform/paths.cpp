#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>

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

bool makeFolders(const QString& folder) {
  if (folder.isEmpty()) return false;
  return QDir().mkpath(folder);
}

QString programFolder() {
  return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

}  // namespace platform
