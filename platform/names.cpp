/*
 * Finds files by name without regard to letter case and lists folders by pattern. The path
 * questions go through resolve_case, which tries the spelling as given and reads a folder, through
 * a temporary FolderIndex, only for a part that is not there. Listings sort the entries with
 * name_less and then filter them with the glob. Both use the same order, so a look-up among
 * several spellings picks the one that a listing would show first.
 */
#include "platform/names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <algorithm>

#include "platform/paths.h"

namespace platform {

namespace {

bool match_from(const QString& pat, int p, const QString& name, int n) {
  // Iterative glob with one backtracking point for the last '*'.
  int starP = -1;
  int starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == QLatin1Char('*')) {
      starP = p++;
      starN = n;
    } else if (p < pat.size() && (pat[p] == QLatin1Char('?') || pat[p] == name[n])) {
      ++p;
      ++n;
    } else if (starP >= 0) {
      // On a mismatch the last star takes one more character and matching resumes after it. "*ab"
      // against "aab": the star first takes nothing and 'b' fails on the second 'a'; it then takes
      // "a", and "ab" matches the rest.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == QLatin1Char('*')) ++p;
  return p == pat.size();
}

QStringList folder_entries(const QString& folder, EntryKind kind) {
  // Without Hidden, names with a leading dot would be left out. QDir need not sort, as name_less
  // sets the order below.
  QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
  if (static_cast<int>(kind) & static_cast<int>(EntryKind::kFiles)) filters |= QDir::Files;
  if (static_cast<int>(kind) & static_cast<int>(EntryKind::kFolders)) filters |= QDir::Dirs;
  QStringList names = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).entryList(filters, QDir::NoSort);
  std::sort(names.begin(), names.end(), name_less);
  return names;
}

// The entry of the folder whose name is `name` in any letter case; among
// several, the first in name order. Empty when there is none. The folder is
// read as it stands, without looking at each entry.
QString entry_named(const QString& folder, const QString& name) { return FolderIndex(folder).entry(name); }

}  // namespace

FolderIndex::FolderIndex(const QString& folder) {
  DIR* dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const char* raw = entry->d_name;
    if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0'))) continue;
    add(QFile::decodeName(raw));
  }
  ::closedir(dir);
}

QString FolderIndex::entry(const QString& name) const {
  const auto it = byFolded_.constFind(name.toCaseFolded());
  if (it == byFolded_.constEnd() || it->isEmpty()) return QString();
  if (it->contains(name)) return name;
  return *std::min_element(it->begin(), it->end(), name_less);
}

void FolderIndex::add(const QString& name) {
  QStringList& spellings = byFolded_[name.toCaseFolded()];
  if (!spellings.contains(name)) spellings << name;
}

void FolderIndex::remove(const QString& name) {
  const auto it = byFolded_.find(name.toCaseFolded());
  if (it == byFolded_.end()) return;
  it->removeAll(name);
  // With "Log" and "LOG" present, removing "Log" leaves the key "log" with "LOG", so a look-up in
  // any case still finds that one.
  if (it->isEmpty()) byFolded_.erase(it);
}

bool wildcard_match(const QString& pattern, const QString& name) {
  if (pattern == QLatin1String("*.*")) return true;
  // Both sides are folded here because match_from compares characters exactly.
  return wildcard_match_exact(pattern.toCaseFolded(), name.toCaseFolded());
}

bool wildcard_match_exact(const QString& pattern, const QString& name) { return match_from(pattern, 0, name, 0); }

bool name_less(const QString& a, const QString& b) {
  const int c = QString::compare(a, b, Qt::CaseInsensitive);
  if (c != 0) return c < 0;
  // Names that differ only in case still need a fixed order, or the spelling chosen would depend
  // on how the folder happens to be read: "LOG" comes before "log".
  return a < b;
}

QString resolve_case(const QString& path) {
  if (path.isEmpty()) return QString();
  if (QFileInfo::exists(path)) return path;

  const bool absolute = path.startsWith(QLatin1Char(kSeparator));
  const bool trailing = path.size() > 1 && path.endsWith(QLatin1Char(kSeparator));
  const QStringList parts = path.split(QLatin1Char(kSeparator), Qt::SkipEmptyParts);
  const QString root = absolute ? QStringLiteral("/") : QString();
  // Every folder on the way to an existing path exists as well, so the
  // leading parts that exist as spelt are found from the end (usually only
  // the last part is missing) and only the parts after them are looked up.
  int known = parts.size() - 1;
  QString current;
  for (; known > 0; --known) {
    // For /data/Logs/a.txt, stored as /data/logs/A.TXT, the search tries /data/Logs, then stops at
    // /data with `known` 1. The loop below then looks up "Logs" in /data and "a.txt" in
    // /data/logs.
    current = root + QStringList(parts.mid(0, known)).join(QLatin1Char(kSeparator));
    if (QFileInfo::exists(current)) break;
  }
  if (known <= 0) {
    known = 0;
    // Nothing leading exists as spelt, so the look-up starts at "/" or, for a relative path, at
    // the empty path, which FolderIndex reads as the working folder.
    current = root;
  }
  for (int i = known; i < parts.size(); ++i) {
    const QString& part = parts[i];
    QString next = join_path(current, part);
    if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(next)) {
      const QString hit = entry_named(current, part);
      // One part without a match settles the whole path, since nothing can exist below it.
      if (hit.isEmpty()) return QString();
      next = join_path(current, hit);
    }
    current = next;
  }
  if (trailing) current = with_trailing_separator(current);
  return current;
}

QString existing_file(const QString& path) {
  const QString found = resolve_case(path);
  return !found.isEmpty() && is_file(found) ? found : QString();
}

bool path_exists(const QString& path) { return !resolve_case(path).isEmpty(); }

bool is_file(const QString& path) {
  const QString found = resolve_case(path);
  return !found.isEmpty() && QFileInfo(found).isFile();
}

bool is_folder(const QString& path) {
  const QString found = resolve_case(path);
  return !found.isEmpty() && QFileInfo(found).isDir();
}

QStringList list_folder(const QString& folder, const QString& pattern, EntryKind kind) {
  QString real = folder;
  if (!folder.isEmpty()) {
    real = resolve_case(folder);
    // An empty `real` must not go on: folder_entries would list the working folder instead.
    if (real.isEmpty()) return {};
  }
  QStringList out;
  for (const QString& name : folder_entries(real, kind)) {
    if (wildcard_match(pattern, name)) out << name;
  }
  return out;
}

QStringList list_matching(const QString& pathPattern, EntryKind kind) {
  return list_folder(parent_folder(pathPattern), last_component(pathPattern), kind);
}

}  // namespace platform
