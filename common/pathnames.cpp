/*
 * Takes paths apart by plain string work on the last separator, then builds on that for display
 * forms, name checks and file listings. GetFolder, SplitFolderFile, GetFileName and the extension
 * routines never touch the disk; NewestFileDate, ShortPath and listed_files go to the folder tree
 * or the platform layer. SplitFolderFile changes its argument, and ShortenPath calls it repeatedly
 * to peel names off the end.
 */
#include "common/pathnames.h"

#include <QFileInfo>

#include "common/foldertree.h"
#include "common/state.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/shortpath.h"

namespace common {

namespace {

int last_separator(const QString& path) {
  return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

bool is_separator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

QString join_display(const QString& head, const QString& tail) {
  if (head.isEmpty()) return tail;
  return is_separator(head.back()) ? head + tail : head + QLatin1Char('/') + tail;
}

}  // namespace

// The root needs its own case: "/readme.txt" has its separator at 0, so the part before it is
// empty and "/" is returned, which keeps it apart from a path without a separator.
QString GetFolder(const QString& path) {
  const int pos = last_separator(path);
  if (pos < 0) return QString();
  const QString folder = path.left(pos);
  return folder.isEmpty() ? QStringLiteral("/") : folder;
}

QString SplitFolderFile(QString& path) {
  const QString folder = GetFolder(path);
  const int pos = last_separator(path);
  if (pos >= 0) path = path.mid(pos + 1);
  return folder;
}

// With no separator the position is -1, so mid(0) gives the whole path.
QString GetFileName(const QString& path) { return path.mid(last_separator(path) + 1); }

QString AddSlash(const QString& path) {
  if (!path.isEmpty() && is_separator(path.back())) return path;
  return path + QLatin1Char('/');
}

// The dot is looked for in the file name only, so "/a.b/readme" has no extension.
QString GetExt(const QString& path) {
  const QString name = GetFileName(path);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1);
}

QString GetBaseName(const QString& path) {
  const QString name = GetFileName(path);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

QDateTime no_file_date() { return QDateTime(QDate(1917, 1, 1), QTime(0, 0, 0)); }

QDateTime NewestFileDate(const QString& folder, const QString& pattern, bool withSubfolders) {
  FolderTree tree;
  tree.TreeMask = pattern;
  tree.scan(folder, !withSubfolders, false);
  QDateTime newest = no_file_date();
  for (const QString& file : tree.TreeFiles) {
    const QFileInfo info(file);
    // A file that has gone since the scan is skipped.
    if (info.exists() && info.lastModified() > newest) newest = info.lastModified();
  }
  return newest;
}

// Example with maximum 30: "/data/work/projects/zeb/readme.txt" gives the tail
// ".../zeb/readme.txt" (18 characters); the head shrinks to "/data/work" and the result has 29
// characters.
QString ShortenPath(const QString& path, int maximum) {
  if (path.size() <= maximum) return path;
  if (maximum <= 6) return path.right(std::max(maximum, 0));
  QString rest = path;
  QString head = SplitFolderFile(rest);
  const QString file = rest;
  // The two "..." take 6 characters, so the cut name fills the maximum exactly. Past this line
  // ".../" plus the file name is sure to fit.
  if (file.size() + 6 > maximum) return QStringLiteral("...") + file.left(maximum - 6) + QStringLiteral("...");
  QString last = head;
  head = SplitFolderFile(last);
  QString tail = QStringLiteral(".../") + last + QLatin1Char('/') + file;
  if (tail.size() > maximum || last.isEmpty()) tail = QStringLiteral(".../") + file;
  while (tail.size() + head.size() + 1 > maximum && head.size() >= 3) head = GetFolder(head);
  // The head stops shrinking below 3 characters because GetFolder("/") gives "/" again and the
  // loop would not end.
  if (!head.isEmpty() && tail.size() + head.size() + 1 <= maximum) return join_display(head, tail);
  return tail;
}

bool stays_below(const QString& relative) {
  QString path = relative;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (path.startsWith(QLatin1Char('/'))) return false;
  // Whole components are compared, so "a..b" passes while "a/../b" is refused.
  for (const QString& part : path.split(QLatin1Char('/'))) {
    if (part == QLatin1String("..")) return false;
  }
  return true;
}

QString SafeFileName(const QString& name) {
  static const QString kUnsafe = QStringLiteral("\":\\|/?*><{}");
  QString out = name;
  for (QChar& c : out) {
    if (c.unicode() < 32 || kUnsafe.contains(c)) c = QLatin1Char('_');
  }
  return out;
}

QString ShortPath(const QString& path) {
  if (path.isEmpty()) return QString();
  return platform::command_path(platform::native_separators(path));
}

QStringList listed_files(const QString& folder, const QString& pattern) {
  // The mask is matched against bare names, so its leading separators must go.
  QString mask = pattern;
  while (!mask.isEmpty() && is_separator(mask.front())) mask.remove(0, 1);
  const QString real = platform::resolve_case(platform::native_separators(folder));
  QStringList names;
  if (real.isEmpty()) return names;
  for (const QString& name : platform::list_folder(real, mask, platform::EntryKind::kFiles)) {
    if (!name.startsWith(QLatin1Char('.'))) names << name;
  }
  return names;
}

void list_files_to_array(const QString& folder, const QString& pattern, StringList& list) {
  for (const QString& name : listed_files(folder, pattern)) list.append(name);
}

}  // namespace common
