#pragma once
// Path splitting, display forms, safe names and blank-free paths. The
// separator is '/'; stored paths may hold '\', which the splitting routines
// take as a separator too. There are no drive letters: ':' is an ordinary
// character.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "common/lists.h"

namespace common {

// The folder part before the last separator, without a final separator;
// "/" when that leaves nothing; empty when the path has no separator.
QString GetFolder(const QString& path);

// Returns GetFolder's result and leaves the path holding the part after the
// last separator (unchanged when there is none).
QString SplitFolderFile(QString& path);

// The part after the last separator (the whole path when there is none).
QString GetFileName(const QString& path);

// The path with "/" appended when it does not end with a separator ("" gives
// "/").
QString AddSlash(const QString& path);

// The text after the last "." of the file name; empty when it has none.
QString GetExt(const QString& path);

// The file name without its last "." and what follows; unchanged when it has
// no "."; empty for a name whose only "." is its first character.
QString GetBaseName(const QString& path);

// The date that NewestFileDate gives when no file matches: 1917-01-01 00:00:00.
QDateTime no_file_date();

// The newest modification time of the files that a folder-tree scan of the
// folder lists with this pattern (a scan of its own: no other walk's lists
// change).
QDateTime NewestFileDate(const QString& folder, const QString& pattern, bool withSubfolders);

// A display form of at most `maximum` characters that keeps the file name.
QString ShortenPath(const QString& path, int maximum);

// True when a relative path (either separator) names a place below the
// folder it is relative to: not absolute and without a ".." component.
bool stays_below(const QString& relative);

// Every double quote, each of :\|/?*><{} and every control character replaced
// by "_"; the length stays.
QString SafeFileName(const QString& name);

// A form of an existing path that stands in a batch line or option text as
// one plain word: the path itself, or a stable alias without blanks and
// without the command interpreter's special characters. A trailing separator
// stays. Empty when the path does not exist.
QString ShortPath(const QString& path);

// The names of the files of `folder` that match the pattern (given with its
// leading separator), in name order; hidden files are left out.
QStringList listed_files(const QString& folder, const QString& pattern);
// Appends listed_files to `list`.
void list_files_to_array(const QString& folder, const QString& pattern, StringList& list);

}  // namespace common
