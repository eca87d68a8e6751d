#pragma once
// File operations that never leave a half-written file under the target name.

#include <QByteArray>
#include <QString>

namespace platform {

// Run-time error numbers of file operations (0 = success).
enum FileError : int {
  kFileOk = 0,
  kFileNotFound = 53,
  kPermissionDenied = 70,
  kPathFileAccess = 75,
  kPathNotFound = 76,
};

// The path to write `path` to: an existing spelling without regard to case,
// else the path under its resolved folder, else the path itself.
QString resolveForWrite(const QString& path);

// Copies `source` to `target`, replacing it. The copy is written under a
// hidden temporary name beside the target, gets the source's permissions and
// modification time, and takes the target's name only when complete.
int copyFileReplacing(const QString& source, const QString& target);

// Writes the bytes as the whole file, replacing it the same way.
int writeFileReplacing(const QString& path, const QByteArray& bytes);

// True for folders no tree delete may touch: an empty path, the file-system
// root, the home folder and every folder that holds it.
bool isProtectedFolder(const QString& folder);

}  // namespace platform
