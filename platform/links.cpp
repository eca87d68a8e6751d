/*
 * Classifies a path with lstat, which reports a link as itself, and applies that same test to each
 * component on the way down from a base folder.
 */
#include "platform/links.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>

#include "platform/paths.h"

namespace platform {

namespace {

enum class Entry { kMissing, kFolder, kLink, kOther };

Entry entry_at(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(without_trailing_separator(path)).constData(), &st) != 0) {
    // Other failures, such as a parent that may not be searched, count as kOther, so no_link_below
    // refuses the path instead of taking it for missing.
    return errno == ENOENT || errno == ENOTDIR ? Entry::kMissing : Entry::kOther;
  }
  if (S_ISLNK(st.st_mode)) return Entry::kLink;
  return S_ISDIR(st.st_mode) ? Entry::kFolder : Entry::kOther;
}

}  // namespace

bool is_link(const QString& path) { return !path.isEmpty() && entry_at(path) == Entry::kLink; }

bool is_real_folder(const QString& path) { return !path.isEmpty() && entry_at(path) == Entry::kFolder; }

bool no_link_below(const QString& base, const QString& path) {
  const QString head = with_trailing_separator(native_separators(base));
  const QString full = without_trailing_separator(native_separators(path));
  // `head` ends with a separator, so /a/bc does not pass as lying below /a/b. The one added to
  // `full` lets `path` equal `base`, with no component left to check.
  if (head.isEmpty() || !(full + QLatin1Char(kSeparator)).startsWith(head)) return false;
  QString current = without_trailing_separator(head);
  for (const QString& part : full.mid(head.size()).split(QLatin1Char(kSeparator), Qt::SkipEmptyParts)) {
    if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
    current = join_path(current, part);
    const Entry e = entry_at(current);
    if (e == Entry::kMissing) return true;
    if (e != Entry::kFolder) return false;
  }
  return true;
}

}  // namespace platform
