#include "platform/links.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>

#include "platform/paths.h"

namespace platform {

namespace {

enum class Entry { kMissing, kFolder, kLink, kOther };

Entry entryAt(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(withoutTrailingSeparator(path)).constData(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? Entry::kMissing : Entry::kOther;
  }
  if (S_ISLNK(st.st_mode)) return Entry::kLink;
  return S_ISDIR(st.st_mode) ? Entry::kFolder : Entry::kOther;
}

}  // namespace

bool isLink(const QString& path) { return !path.isEmpty() && entryAt(path) == Entry::kLink; }

bool isRealFolder(const QString& path) { return !path.isEmpty() && entryAt(path) == Entry::kFolder; }

bool noLinkBelow(const QString& base, const QString& path) {
  const QString head = withTrailingSeparator(nativeSeparators(base));
  const QString full = withoutTrailingSeparator(nativeSeparators(path));
  if (head.isEmpty() || !(full + QLatin1Char(kSeparator)).startsWith(head)) return false;
  QString current = withoutTrailingSeparator(head);
  for (const QString& part : full.mid(head.size()).split(QLatin1Char(kSeparator), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
    current = joinPath(current, part);
    const Entry e = entryAt(current);
    if (e == Entry::kMissing) return true;
    if (e != Entry::kFolder) return false;
  }
  return true;
}

}  // namespace platform
