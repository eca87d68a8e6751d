#pragma once
// File operations that never leave a half-written file under the target name.

#include <QByteArray>
#include <QString>

namespace platform {

// Run-time error numbers of file operations (0 = success).
enum FileError : int {
  kFileOk = 0,
  kFileNotFound = 53,
  kDiskFull = 61,  // no space left on the device, or the user's quota used up
  kPermissionDenied = 70,
  kPathFileAccess = 75,
  kPathNotFound = 76,
};

// The FileError of a system error number (errno).
int file_error_from_errno(int error);

// The description of a FileError for a message ("Disk full").
QString file_error_text(int error);

// The bytes an unprivileged user may still write on the file system that
// holds `folder`; -1 when it cannot be told.
qint64 free_space(const QString& folder);

// The path to write `path` to: an existing spelling without regard to case,
// else the path under its resolved folder, else the path itself.
QString resolve_for_write(const QString& path);

// The one atomic writer of the project. Each write goes to the hidden
// temporary ".NAME.part" beside the target, created exclusively and never
// through a link, locked while it is written (one left by a killed run, or
// anything else planted under that name, is removed first), synced, and then
// renamed onto the target: a link under the target's name is replaced, never
// followed, and the target holds either its old or its new content.

// Whether a replacing write reaches the disk before its rename: a work copy
// that the next run makes afresh need not wait for the disk.
enum class Flush { kToDisk, kNone };

// Copies `source` to `target`, replacing it. The copy gets the source's
// permissions and modification time.
[[nodiscard]] int copy_file_replacing(const QString& source, const QString& target, Flush flush = Flush::kToDisk);

// Writes the bytes as the whole file, replacing it; a replaced file keeps
// its permissions, unless `mode` (0600, say) is given: then the file gets
// exactly that mode, and never holds the bytes under a wider one.
[[nodiscard]] int write_file_replacing(const QString& path, const QByteArray& bytes, int mode = -1,
                                       Flush flush = Flush::kToDisk);

// Appends the bytes to the file, creating it when missing; a link under the
// name is never followed (the append fails). 0 or a FileError.
[[nodiscard]] int append_to_file(const QString& path, const QByteArray& bytes);

// True for folders no tree delete may touch: an empty path, the file-system
// root, the home folder and every folder that holds it.
bool is_protected_folder(const QString& folder);

}  // namespace platform
