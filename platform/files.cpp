#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "platform/names.h"
#include "platform/paths.h"

namespace platform {

namespace {

// How long a write waits for another process that writes the same file.
constexpr int kBusyWaitMs = 5000;

QByteArray file_system_name(const QString& path) { return QFile::encodeName(path); }

int error_of_errno(int e) { return file_error_from_errno(e); }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The temporary name of a write of `target`: hidden, beside it, in the same
// folder so that the rename never crosses file systems.
QByteArray temporary_beside(const QString& target) {
  return file_system_name(join_path(parent_folder(target), QStringLiteral(".%1.part").arg(last_component(target))));
}

// A temporary file that only this write holds: created exclusively, never
// through a link, and locked while it is written, so that a temporary left
// by a killed run (unlocked) is told from one that another run is writing.
class Temporary {
 public:
  explicit Temporary(const QString& target) : name_(temporary_beside(target)) {}
  ~Temporary() {
    if (fd_ >= 0) {
      ::unlink(name_.constData());
      ::close(fd_);
    }
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // 0 when the temporary is created and held, else a FileError.
  int create(mode_t mode) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() <= kBusyWaitMs) {
      const int fd = ::open(name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd >= 0) {
        if (holds(fd)) {
          fd_ = fd;
          return kFileOk;
        }
        ::close(fd);  // taken over by a run that thought it stale: start again
        continue;
      }
      if (errno != EEXIST) return error_of_errno(errno);
      const int stale = remove_if_stale();
      if (stale < 0) return kPathFileAccess;
      if (stale == 0) QThread::msleep(5);
    }
    return kPathFileAccess;
  }

  int fd() const { return fd_; }

  // Syncs the temporary and renames it onto `target` (a link there is
  // replaced, never followed); the temporary is gone either way.
  int commit(const QString& target, Flush flush = Flush::kToDisk) {
    int err = kFileOk;
    if (flush == Flush::kToDisk && ::fsync(fd_) != 0) err = error_of_errno(errno);
    if (err == kFileOk && ::rename(name_.constData(), file_system_name(target).constData()) != 0)
      err = error_of_errno(errno);
    if (err != kFileOk) ::unlink(name_.constData());
    ::close(fd_);
    fd_ = -1;
    return err;
  }

 private:
  // True when `fd` is locked by us and is still the file under the name.
  bool holds(int fd) const {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    struct stat mine {};
    struct stat named {};
    return ::fstat(fd, &mine) == 0 && ::lstat(name_.constData(), &named) == 0 && same_file(mine, named);
  }

  // 1 when a temporary that nobody writes (a killed run's, or anything
  // planted under the name) was removed, 0 while another run writes it,
  // -1 when it cannot be removed.
  int remove_if_stale() const {
    struct stat named {};
    if (::lstat(name_.constData(), &named) != 0) return errno == ENOENT ? 1 : -1;
    if (S_ISREG(named.st_mode)) {
      const int fd = ::open(name_.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return errno == ENOENT ? 1 : -1;
      const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      struct stat opened {};
      const bool same = ::fstat(fd, &opened) == 0 && same_file(opened, named);
      int result = 0;
      if (!busy) result = !same || ::unlink(name_.constData()) == 0 || errno == ENOENT ? 1 : -1;
      ::close(fd);
      return result;
    }
    if (S_ISDIR(named.st_mode)) return -1;
    // A link, a pipe or a device under the name: removed, never opened.
    return ::unlink(name_.constData()) == 0 || errno == ENOENT ? 1 : -1;
  }

  QByteArray name_;
  int fd_ = -1;
};

// 0 when every byte is written, else the FileError of the failed write.
int write_all(int fd, const char* data, qint64 size) {
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return error_of_errno(errno);
    if (n == 0) return kPathFileAccess;
    done += n;
  }
  return kFileOk;
}

// Copies the rest of `in` to `out` without passing the bytes through this
// process: the file system shares the blocks where it can, else the kernel
// copies them. False when it could do neither (the caller then copies what
// is left, from where this stopped).
// Files whose size says nothing of their contents (an empty one, those of
// /proc) are left to the caller, and so is one of which nothing could be
// taken.
bool copy_in_kernel(int in, int out, off_t size) {
  if (size <= 0) return false;
  if (::ioctl(out, FICLONE, in) == 0) return true;
  constexpr size_t kStep = size_t(1) << 30;
  bool any = false;
  for (;;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kStep, 0);
    if (n == 0) return any;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    any = true;
  }
}

bool folder_of(const QString& path) {
  const QString folder = parent_folder(path);
  return QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).isDir();
}

}  // namespace

int file_error_from_errno(int e) {
  if (e == EACCES || e == EPERM || e == EROFS) return kPermissionDenied;
  if (e == ENOENT || e == ENOTDIR) return kPathNotFound;
  if (e == ENOSPC || e == EDQUOT) return kDiskFull;
  return kPathFileAccess;
}

QString file_error_text(int error) {
  switch (error) {
    case kFileNotFound: return QStringLiteral("File not found");
    case kDiskFull: return QStringLiteral("Disk full");
    case kPermissionDenied: return QStringLiteral("Permission denied");
    case kPathNotFound: return QStringLiteral("Path not found");
    case kPathFileAccess: return QStringLiteral("Path/File access error");
    default: return QStringLiteral("Error %1").arg(error);
  }
}

qint64 free_space(const QString& folder) {
  struct statvfs fs {};
  if (folder.isEmpty() || ::statvfs(file_system_name(folder).constData(), &fs) != 0) return -1;
  return static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
}

QString resolve_for_write(const QString& path) {
  const QString existing = resolve_case(path);
  if (!existing.isEmpty()) return existing;
  const QString folder = parent_folder(path);
  if (folder.isEmpty()) return path;
  const QString realFolder = resolve_case(folder);
  return realFolder.isEmpty() ? path : join_path(realFolder, last_component(path));
}

int copy_file_replacing(const QString& source, const QString& target, Flush flush) {
  const int in = ::open(file_system_name(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno == ENOENT || errno == ENOTDIR ? kFileNotFound : error_of_errno(errno);
  struct stat from {};
  if (::fstat(in, &from) != 0 || !S_ISREG(from.st_mode)) {
    ::close(in);
    return kFileNotFound;
  }
  if (!folder_of(target)) {
    ::close(in);
    return kPathNotFound;
  }
  Temporary out(target);
  int err = out.create(0600);
  if (err == kFileOk && !copy_in_kernel(in, out.fd(), from.st_size)) {
    char buffer[1 << 16];
    while (err == kFileOk) {
      const ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = kPathFileAccess;  // the source cannot be read
      if (n > 0) err = write_all(out.fd(), buffer, n);
      if (n <= 0) break;
    }
  }
  ::close(in);
  if (err != kFileOk) return err;
  const decltype(from.st_mtim) times[2] = {{0, UTIME_OMIT}, from.st_mtim};  // access time kept
  if (::fchmod(out.fd(), from.st_mode & 07777) != 0 || ::futimens(out.fd(), times) != 0) return kPathFileAccess;
  return out.commit(target, flush);
}

int write_file_replacing(const QString& path, const QByteArray& bytes, int mode, Flush flush) {
  if (!folder_of(path)) return kPathNotFound;
  struct stat old {};
  const bool replaces = ::lstat(file_system_name(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
  Temporary out(path);
  // A new file gets the permissions a plain open gives; a replaced one keeps its own.
  const bool given = mode >= 0;
  if (const int err = out.create(given ? 0600 : replaces ? 0600 : 0666)) return err;
  const mode_t wanted = given ? static_cast<mode_t>(mode & 07777) : old.st_mode & 07777;
  // The mode is set before the bytes go in (the creation mask may have narrowed it).
  if ((given || replaces) && ::fchmod(out.fd(), wanted) != 0) return kPathFileAccess;
  if (const int err = write_all(out.fd(), bytes.constData(), bytes.size())) return err;
  return out.commit(path, flush);
}

int append_to_file(const QString& path, const QByteArray& bytes) {
  const int fd =
      ::open(file_system_name(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return error_of_errno(errno);
  const int written = write_all(fd, bytes.constData(), bytes.size());
  if (::close(fd) != 0 && written == kFileOk) return error_of_errno(errno);
  return written;
}

bool is_protected_folder(const QString& folder) {
  if (folder.trimmed().isEmpty()) return true;
  const QFileInfo info(native_separators(folder));
  QString real = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
  if (real.isEmpty() || real == QLatin1String("/")) return true;
  const QString home = QDir(QDir::homePath()).canonicalPath();
  if (home.isEmpty()) return false;
  real = with_trailing_separator(real);
  return with_trailing_separator(home).startsWith(real);
}

}  // namespace platform
