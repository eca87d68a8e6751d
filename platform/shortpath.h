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
QString short_path_in(const QString& path, const QString& aliasFolder);

// The user's alias folder: cache folder + "tolsey-zeb/short/".
QString short_alias_folder();

// True when the text has only printable ASCII characters and no blank.
bool is_blank_free_ascii(const QString& text);

// True when the text holds none of the characters that a command
// interpreter takes as syntax: & | < > ^ % and the double quote.
bool is_command_safe(const QString& text);

// Like ShortPath, but a path holding such a character also gets an alias, so
// that the result can stand in a batch line as one plain word.
QString command_path(const QString& path);
QString command_path_in(const QString& path, const QString& aliasFolder);

}  // namespace platform
