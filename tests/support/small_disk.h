#pragma once
// A small disk of its own for tests of a full disk: a tmpfs of a few
// megabytes mounted on a folder, filled up to the free space a test asks
// for. Mounting needs root (CAP_SYS_ADMIN); without it mounted() is false
// and the test skips. The disk goes when the object does.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testsupport {

class SmallDisk {
 public:
  SmallDisk(const QString& folder, qint64 bytes) : folder_(QDir::cleanPath(folder)) {
    QDir().mkpath(folder_);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    mounted_ = ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }

  qint64 free_bytes() const {
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder_).constData(), &fs) != 0) return -1;
    return static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
  }

  // Takes all but `bytes` of the free space with the file `name` on the
  // disk (a new one each call); false when it could not.
  bool leave_free(const QString& name, qint64 bytes) {
    const qint64 take = free_bytes() - bytes;
    if (take < 0) return false;
    if (take == 0) return true;
    const int fd = ::open(QFile::encodeName(folder_ + QLatin1Char('/') + name).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool taken = ::posix_fallocate(fd, 0, take) == 0;
    ::close(fd);
    return taken;
  }

 private:
  QString folder_;
  bool mounted_ = false;
};

}  // namespace testsupport
