#pragma once
// The templates folder as the wizard's tree sees it: templates (folders that
// hold "programme.ini") and plain folders, the recycle folder "_recycled_"
// that keeps the last deleted item, and the folder operations of the tree's
// commands. Relative paths are below the templates folder, '/'-separated,
// without a final separator; every operation stays inside the templates
// folder (TemplatesFolder of the settings given) and refuses to touch the
// folder itself.

#include <QString>

#include "setup/templates/recycling_folder.h"

namespace workspace {
struct Environment;
struct WorkspaceSettings;
}  // namespace workspace

namespace templates {

inline constexpr char kAutomaticTemplates[] = "Automatic Templates";

// The templates folder (TemplatesFolder of the settings) as a recycling
// tree: its names, its recycle folder and its empty folders.
RecyclingFolder templates_tree(const workspace::WorkspaceSettings& settings);

// TemplatesFolder + the relative path (+ '/' when not empty).
QString templates_path(const workspace::WorkspaceSettings& settings, const QString& relative);

// True when the folder holds "programme.ini" (found without regard to case).
bool is_template_folder(const QString& folder);

// True when "programme.ini" lies in the folder or anywhere below it.
bool holds_template(const QString& folder);

// Writes the folder's "programme.ini" stub: the header line "playback
// program stub" (with the version and time of `env`) and CR LF (ANSI). True
// when it was written.
[[nodiscard]] bool write_programme_stub(const workspace::Environment& env, const QString& folder);

// Moves the item at `relative` into the recycle folder after emptying it:
// the item is copied with its sub-folders to the same relative path there,
// and deleted only when every file arrived. False when nothing was moved
// (the item stays where it was).
bool recycle_item(const workspace::WorkspaceSettings& settings, const QString& relative);

// Copies the files directly inside the template at `sourceRelative` into a
// new folder of the folder `targetRelative`, named after the source's last
// component, made free with "(1)", "(2)" ... The new folder's name, or ""
// when nothing was made.
QString paste_template(const workspace::WorkspaceSettings& settings, const QString& sourceRelative,
                       const QString& targetRelative);

// Restores the recycled template `recycledRelative` (with its sub-folders)
// into the folder `targetRelative` under its last component, made free with
// "(1)", "(2)" ...; the recycle folder keeps its copy. The new name, or "".
QString restore_recycled(const workspace::WorkspaceSettings& settings, const QString& recycledRelative,
                         const QString& targetRelative);

// Renames the item at `relative` to `name` in the same folder. False when
// the name is not acceptable or taken, or the rename failed.
[[nodiscard]] bool rename_item(const workspace::WorkspaceSettings& settings, const QString& relative,
                               const QString& name);

}  // namespace templates
