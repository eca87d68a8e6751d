#pragma once
// Path separator and folder helpers. Paths use '/' natively; stored paths
// written elsewhere may hold '\', which the readers accept.

#include <QString>

namespace platform {

inline constexpr char kSeparator = '/';

// Turns every '\' into '/'.
QString nativeSeparators(const QString& path);

// "" stays "" (not set); anything else ends with exactly one separator.
QString withTrailingSeparator(const QString& folder);

// Drops trailing separators, but "/" stays "/".
QString withoutTrailingSeparator(const QString& path);

// folder + name with one separator between them; an empty folder gives name.
QString joinPath(const QString& folder, const QString& name);

// The folder part of a path, ending with a separator ("" for a bare name).
QString parentFolder(const QString& path);

// The last component of a path (without a trailing separator).
QString lastComponent(const QString& path);

// The absolute path with "." and ".." taken out and its longest existing
// head followed through symbolic links.
QString realPath(const QString& path);

// True when `path` lies strictly below `root`, both taken as realPath.
bool liesInside(const QString& path, const QString& root);

// Creates the folder and its parents; true when it exists afterwards.
bool makeFolders(const QString& folder);

// The folder of the running executable, with a trailing separator.
QString programFolder();

}  // namespace platform
