#pragma once
// Names the operator gives templates, folders and graphics, and free names
// with "(1)", "(2)" ... appended.

#include <QString>

#include <functional>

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

}  // namespace templates
