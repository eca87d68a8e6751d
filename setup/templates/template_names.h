#pragma once
// Names the operator gives templates, folders and graphics, free names with
// "(1)", "(2)" ... appended, and the test that keeps every file operation of
// the wizard inside its folder.

#include <QString>

#include <functional>

#include "platform/paths.h"

namespace templates {

// Not empty, unchanged by SafeFileName and not made of dots only (so never
// "." or ".."): such a name is one plain component inside its folder.
bool acceptable_name(const QString& name);

// True when the folder does not exist or holds nothing at all (no file and
// no sub-folder, hidden entries included).
bool folder_is_free(const QString& folder);

// True when the folder holds "programme.ini" (found without regard to
// case): a template or an overlay.
bool is_item_folder(const QString& folder);

// `base`, then base + "(1)", base + "(2)" ... (no blank): the first for which
// `taken` is false.
QString first_free_name(const QString& base, const std::function<bool(const QString&)>& taken);

// True when `path` lies strictly below `root` (platform::liesInside).
inline bool lies_inside(const QString& path, const QString& root) { return platform::liesInside(path, root); }

}  // namespace templates
