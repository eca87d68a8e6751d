#pragma once
// Symbolic links seen as themselves: nothing here follows one. The routines
// that empty or write into a folder use them so that a link planted where a
// folder should stand never leads a delete or a write elsewhere.

#include <QString>

namespace platform {

// True when the path (trailing separators taken off) is a symbolic link
// itself, whether or not its target exists.
bool is_link(const QString& path);

// True when the path (trailing separators taken off) is a folder and not a
// link to one.
bool is_real_folder(const QString& path);

// True when every component of `path` below `base` that exists is a real
// folder: no link, no file. A component that does not exist ends the check
// (nothing can lie below it). `path` must lie below `base` as spelt, with
// no "." or ".." component; the components of `base` itself are not looked
// at. False otherwise.
bool no_link_below(const QString& base, const QString& path);

}  // namespace platform
