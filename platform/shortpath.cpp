/*
 * Turns an existing path into a form without blanks, for use as one word in a command line. A path
 * that already qualifies is returned as resolve_case finds it; another gets a symbolic link in the
 * alias folder, and the link's path is returned. The command variants also replace paths with
 * interpreter characters, and hand the plain ones on to short_path_in. An empty string reports
 * each failure.
 */
#include "platform/shortpath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>
#include <cstdio>

#include "platform/names.h"
#include "platform/paths.h"

namespace platform {

namespace {

constexpr int kMaxShortLength = 254;

// The name depends on the path alone, so the same target meets its earlier link again. It is the
// first 16 hex digits of the SHA-1, plus the extension if that has no blank and is ASCII.
QString alias_name(const QString& absolute) {
  const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(absolute), QCryptographicHash::Sha1).toHex();
  QString name = QString::fromLatin1(digest.left(16));
  const QString suffix = QFileInfo(absolute).suffix();
  if (!suffix.isEmpty() && is_blank_free_ascii(suffix)) name += QLatin1Char('.') + suffix;
  return name;
}

// Points `link` at `target`, replacing a link that points elsewhere. The new
// link is made under a temporary name and renamed into place, so a reader
// never sees a half-made alias.
bool ensure_link(const QString& target, const QString& link) {
  const QFileInfo info(link);
  if (info.isSymLink() && info.symLinkTarget() == QFileInfo(target).absoluteFilePath()) return true;
  // The process id keeps two programs from sharing a temporary name. A leftover of that name is
  // removed first, as symlink fails on an existing one.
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

bool is_blank_free_ascii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) return false;
  }
  return true;
}

QString short_alias_folder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  // An alias inside a folder with a blank would hold that blank too, so such a cache folder gives
  // way to one under /tmp, kept apart by user id.
  if (base.isEmpty() || !is_blank_free_ascii(base)) {
    base = QStringLiteral("/tmp/tolsey-zeb-%1").arg(getuid());
  }
  return with_trailing_separator(join_path(base, QStringLiteral("tolsey-zeb/short")));
}

bool is_command_safe(const QString& text) {
  for (const QChar c : text) {
    if (QStringLiteral("&|<>^%\"").contains(c)) return false;
  }
  return true;
}

QString ShortPath(const QString& path) { return short_path_in(path, short_alias_folder()); }

QString command_path(const QString& path) { return command_path_in(path, short_alias_folder()); }

QString command_path_in(const QString& path, const QString& aliasFolder) {
  const QString found = resolve_case(path);
  if (found.isEmpty()) return QString();
  if (is_blank_free_ascii(found) && is_command_safe(found)) return short_path_in(found, aliasFolder);

  // The separator is taken off before hashing and put back at the end, so "a b" and "a b/" share
  // one link. The root "/" doesn't count as trailing.
  const bool trailing = found.size() > 1 && found.endsWith(QLatin1Char(kSeparator));
  const QString absolute = without_trailing_separator(QFileInfo(found).absoluteFilePath());
  if (!is_blank_free_ascii(aliasFolder) || !is_command_safe(aliasFolder) || !make_folders(aliasFolder)) {
    return QString();
  }
  QString name = alias_name(absolute);
  // The hash part is hex digits, so only the extension can hold a forbidden character; it is cut
  // off from the dot.
  if (!is_command_safe(name)) name = name.left(name.indexOf(QLatin1Char('.')));
  QString alias = join_path(aliasFolder, name);
  if (!ensure_link(absolute, alias)) return QString();
  if (trailing) alias += QLatin1Char(kSeparator);
  return alias.size() > kMaxShortLength ? QString() : alias;
}

QString short_path_in(const QString& path, const QString& aliasFolder) {
  const QString found = resolve_case(path);
  if (found.isEmpty()) return QString();
  if (is_blank_free_ascii(found)) return found.size() > kMaxShortLength ? QString() : found;

  const bool trailing = found.size() > 1 && found.endsWith(QLatin1Char(kSeparator));
  const QString absolute = without_trailing_separator(QFileInfo(found).absoluteFilePath());
  if (!is_blank_free_ascii(aliasFolder) || !make_folders(aliasFolder)) return QString();
  QString alias = join_path(aliasFolder, alias_name(absolute));
  if (!ensure_link(absolute, alias)) return QString();
  if (trailing) alias += QLatin1Char(kSeparator);
  return alias.size() > kMaxShortLength ? QString() : alias;
}

}  // namespace platform
