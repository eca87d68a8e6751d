#pragma once
// File names matched without regard to case, and folder listings in name
// order, as the system's stored names and batch files expect.

#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {

// '*' stands for any run of characters, '?' for one; letters match without
// regard to case. "*.*" matches every name, also one without a dot.
bool wildcard_match(const QString& pattern, const QString& name);

// The same glob with regard to case and without the "*.*" rule.
bool wildcard_match_exact(const QString& pattern, const QString& name);

// Name order of folder listings: without regard to case, ties by exact text.
bool name_less(const QString& a, const QString& b);

// The existing path that `path` names when each component is matched without
// regard to case; the path itself when it exists as spelt. Empty when nothing
// matches. Where several spellings match, the first in name order wins.
// A trailing separator is kept.
QString resolve_case(const QString& path);

// The existing file (not a folder) that `path` names without regard to
// case, as resolve_case spells it; empty when there is none.
QString existing_file(const QString& path);

bool path_exists(const QString& path);
bool is_file(const QString& path);
bool is_folder(const QString& path);

// The entries of one folder, read once, for many look-ups without regard to
// case: resolve_case reads the whole folder for each name it does not find
// as spelt, which makes a thousand look-ups in a folder of a thousand
// entries a million. The caller notes its own changes (add, remove); what
// others change meanwhile is not seen.
class FolderIndex {
 public:
  FolderIndex() = default;
  // Reads the folder's entries (none when it cannot be read).
  explicit FolderIndex(const QString& folder);
  // The entry named `name` in any letter case as resolve_case finds it: the
  // name as spelt when it is there, else the first match in name order;
  // empty when there is none.
  QString entry(const QString& name) const;
  void add(const QString& name);
  void remove(const QString& name);

 private:
  QHash<QString, QStringList> byFolded_;  // case-folded name -> the spellings present
};

enum class EntryKind { kFiles = 1, kFolders = 2, kAny = 3 };

// Names (not paths) of the entries of `folder` ("" = working folder) that
// match `pattern`, sorted by name. The folder itself is resolved without
// regard to case; a missing folder lists nothing.
QStringList list_folder(const QString& folder, const QString& pattern, EntryKind kind = EntryKind::kFiles);

// Like list_folder for a path whose last component is the pattern
// ("dir/pictor.*.state").
QStringList list_matching(const QString& pathPattern, EntryKind kind = EntryKind::kFiles);

}  // namespace platform
