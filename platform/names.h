#pragma once
// File names matched without regard to case, and folder listings in name
// order, as the system's stored names and batch files expect.

#include <QString>
#include <QStringList>

namespace platform {

// '*' stands for any run of characters, '?' for one; letters match without
// regard to case. "*.*" matches every name, also one without a dot.
bool wildcardMatch(const QString& pattern, const QString& name);

// The same glob with regard to case and without the "*.*" rule.
bool wildcardMatchExact(const QString& pattern, const QString& name);

// Name order of folder listings: without regard to case, ties by exact text.
bool nameLess(const QString& a, const QString& b);

// The existing path that `path` names when each component is matched without
// regard to case; the path itself when it exists as spelt. Empty when nothing
// matches. Where several spellings match, the first in name order wins.
// A trailing separator is kept.
QString resolveCase(const QString& path);

// The existing file (not a folder) that `path` names without regard to
// case, as resolveCase spells it; empty when there is none.
QString existingFile(const QString& path);

bool pathExists(const QString& path);
bool isFile(const QString& path);
bool isFolder(const QString& path);

enum class EntryKind { Files = 1, Folders = 2, Any = 3 };

// Names (not paths) of the entries of `folder` ("" = working folder) that
// match `pattern`, sorted by name. The folder itself is resolved without
// regard to case; a missing folder lists nothing.
QStringList listFolder(const QString& folder, const QString& pattern,
                       EntryKind kind = EntryKind::Files);

// Like listFolder for a path whose last component is the pattern
// ("dir/pictor.*.state").
QStringList listMatching(const QString& pathPattern, EntryKind kind = EntryKind::Files);

}  // namespace platform
