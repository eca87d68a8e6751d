#pragma once
// Path separator and folder helpers. Paths use '/' natively; stored paths
// written elsewhere may hold '\', which the readers accept.

#include <QString>

namespace platform {

inline constexpr char kSeparator = '/';

// Turns every '\' into '/'.
QString native_separators(const QString& path);

// "" stays "" (not set); anything else ends with exactly one separator.
QString with_trailing_separator(const QString& folder);

// Drops trailing separators, but "/" stays "/".
QString without_trailing_separator(const QString& path);

// folder + name with one separator between them; an empty folder gives name.
QString join_path(const QString& folder, const QString& name);

// The folder part of a path, ending with a separator ("" for a bare name).
QString parent_folder(const QString& path);

// The last component of a path (without a trailing separator).
QString last_component(const QString& path);

// The absolute path with "." and ".." taken out and its longest existing
// head followed through symbolic links.
QString real_path(const QString& path);

// True when `path` lies strictly below `root`, both taken as real_path.
bool lies_inside(const QString& path, const QString& root);

// Creates the folder and its parents; true when it exists afterwards.
bool make_folders(const QString& folder);

// The folder of the running executable, with a trailing separator.
QString program_folder();

// The folder of the installation's data that is the same on every machine
// (language files, help documents, logos, texts, machine types, first-run
// data), with a trailing separator. An installed program folder
// PREFIX/lib/tolsey-zeb-setup/ keeps it in PREFIX/share/tolsey-zeb-setup/
// when that folder exists; any other program folder (a build's bin/) holds
// it itself.
QString data_folder_of(const QString& programFolder);
// The data folder of the running executable's program folder.
QString data_folder();

}  // namespace platform
