#pragma once
// Blank-free path forms for command lines and batch lines.

#include <QString>

namespace platform {

// The path itself when it exists and holds only printable ASCII without
// blanks; for another existing path, a stable alias without blanks: a
// symbolic link in the alias folder, named by a hash of the absolute path
// (and the file's extension), made on first use and kept. A trailing
// separator is kept. Empty when the path does not exist or the result would
// be longer than 254 characters.
QString ShortPath(const QString& path);

// The same with an explicit alias folder (for tests).
QString ShortPathIn(const QString& path, const QString& aliasFolder);

// The user's alias folder: cache folder + "tolsey-zeb/short/".
QString shortAliasFolder();

// True when the text has only printable ASCII characters and no blank.
bool isBlankFreeAscii(const QString& text);

}  // namespace platform
