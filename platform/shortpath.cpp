#include "platform/shortpath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <unistd.h>

#include "platform/names.h"
#include "platform/paths.h"

namespace platform {

namespace {

constexpr int kMaxShortLength = 254;

QString aliasName(const QString& absolute) {
  const QByteArray digest =
      QCryptographicHash::hash(QFile::encodeName(absolute), QCryptographicHash::Sha1).toHex();
  QString name = QString::fromLatin1(digest.left(16));
  const QString suffix = QFileInfo(absolute).suffix();
  if (!suffix.isEmpty() && isBlankFreeAscii(suffix)) name += QLatin1Char('.') + suffix;
  return name;
}

// Points `link` at `target`, replacing a link that points elsewhere. The new
// link is made under a temporary name and renamed into place, so a reader
// never sees a half-made alias.
bool ensureLink(const QString& target, const QString& link) {
  const QFileInfo info(link);
  if (info.isSymLink() && info.symLinkTarget() == QFileInfo(target).absoluteFilePath()) return true;
  const QByteArray tmp = QFile::encodeName(link + QStringLiteral(".tmp%1").arg(getpid()));
  ::unlink(tmp.constData());
  if (::symlink(QFile::encodeName(target).constData(), tmp.constData()) != 0) return false;
  if (std::rename(tmp.constData(), QFile::encodeName(link).constData()) != 0) {
    ::unlink(tmp.constData());
    return false;
  }
  return true;
}

}  // namespace

bool isBlankFreeAscii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) return false;
  }
  return true;
}

QString shortAliasFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty() || !isBlankFreeAscii(base)) {
    base = QStringLiteral("/tmp/tolsey-zeb-%1").arg(getuid());
  }
  return withTrailingSeparator(joinPath(base, QStringLiteral("tolsey-zeb/short")));
}

bool isCommandSafe(const QString& text) {
  for (const QChar c : text) {
    if (QStringLiteral("&|<>^%\"").contains(c)) return false;
  }
  return true;
}

QString ShortPath(const QString& path) { return ShortPathIn(path, shortAliasFolder()); }

QString CommandPath(const QString& path) { return CommandPathIn(path, shortAliasFolder()); }

QString CommandPathIn(const QString& path, const QString& aliasFolder) {
  const QString found = resolveCase(path);
  if (found.isEmpty()) return QString();
  if (isBlankFreeAscii(found) && isCommandSafe(found)) return ShortPathIn(found, aliasFolder);

  const bool trailing = found.size() > 1 && found.endsWith(QLatin1Char(kSeparator));
  const QString absolute = withoutTrailingSeparator(QFileInfo(found).absoluteFilePath());
  if (!isBlankFreeAscii(aliasFolder) || !isCommandSafe(aliasFolder) || !makeFolders(aliasFolder)) {
    return QString();
  }
  QString name = aliasName(absolute);
  if (!isCommandSafe(name)) name = name.left(name.indexOf(QLatin1Char('.')));
  QString alias = joinPath(aliasFolder, name);
  if (!ensureLink(absolute, alias)) return QString();
  if (trailing) alias += QLatin1Char(kSeparator);
  return alias.size() > kMaxShortLength ? QString() : alias;
}

QString ShortPathIn(const QString& path, const QString& aliasFolder) {
  const QString found = resolveCase(path);
  if (found.isEmpty()) return QString();
  if (isBlankFreeAscii(found)) return found.size() > kMaxShortLength ? QString() : found;

  const bool trailing = found.size() > 1 && found.endsWith(QLatin1Char(kSeparator));
  const QString absolute = withoutTrailingSeparator(QFileInfo(found).absoluteFilePath());
  if (!isBlankFreeAscii(aliasFolder) || !makeFolders(aliasFolder)) return QString();
  QString alias = joinPath(aliasFolder, aliasName(absolute));
  if (!ensureLink(absolute, alias)) return QString();
  if (trailing) alias += QLatin1Char(kSeparator);
  return alias.size() > kMaxShortLength ? QString() : alias;
}

}  // namespace platform
