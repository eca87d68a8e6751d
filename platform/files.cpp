#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "platform/names.h"
#include "platform/paths.h"

namespace platform {

namespace {

QString temporaryBeside(const QString& target) {
  return joinPath(parentFolder(target),
                  QStringLiteral(".%1.part%2").arg(lastComponent(target)).arg(getpid()));
}

int errorOf(const QFile& file) {
  switch (file.error()) {
    case QFileDevice::PermissionsError:
      return kPermissionDenied;
    case QFileDevice::OpenError:
      return errno == EACCES || errno == EPERM ? kPermissionDenied : kPathFileAccess;
    default:
      return kPathFileAccess;
  }
}

// Renames the finished temporary file into place, or removes it.
int commit(QFile& tmp, const QString& target) {
  const QString tmpName = tmp.fileName();
  if (std::rename(QFile::encodeName(tmpName).constData(), QFile::encodeName(target).constData()) != 0) {
    const int err = errno == EACCES || errno == EPERM ? kPermissionDenied : kPathFileAccess;
    QFile::remove(tmpName);
    return err;
  }
  return kFileOk;
}

}  // namespace

QString resolveForWrite(const QString& path) {
  const QString existing = resolveCase(path);
  if (!existing.isEmpty()) return existing;
  const QString folder = parentFolder(path);
  if (folder.isEmpty()) return path;
  const QString realFolder = resolveCase(folder);
  return realFolder.isEmpty() ? path : joinPath(realFolder, lastComponent(path));
}

int copyFileReplacing(const QString& source, const QString& target) {
  QFile in(source);
  if (!QFileInfo(source).isFile()) return kFileNotFound;
  if (!in.open(QIODevice::ReadOnly)) return errorOf(in);
  if (!QFileInfo(parentFolder(target).isEmpty() ? QStringLiteral(".") : parentFolder(target)).isDir()) {
    return kPathNotFound;
  }
  QFile out(temporaryBeside(target));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return errorOf(out);
  char buffer[1 << 16];
  for (;;) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0 || (n > 0 && out.write(buffer, n) != n)) {
      out.remove();
      return kPathFileAccess;
    }
    if (n == 0) break;
  }
  out.setPermissions(in.permissions());
  const QDateTime modified = QFileInfo(source).lastModified();
  if (!out.flush() || !out.setFileTime(modified, QFileDevice::FileModificationTime)) {
    out.remove();
    return kPathFileAccess;
  }
  out.close();
  return commit(out, target);
}

int writeFileReplacing(const QString& path, const QByteArray& bytes) {
  if (!QFileInfo(parentFolder(path).isEmpty() ? QStringLiteral(".") : parentFolder(path)).isDir()) {
    return kPathNotFound;
  }
  const QFileInfo old(path);
  QFile out(temporaryBeside(path));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return errorOf(out);
  if (out.write(bytes) != bytes.size() || !out.flush()) {
    out.remove();
    return kPathFileAccess;
  }
  if (old.isFile()) out.setPermissions(old.permissions());
  out.close();
  return commit(out, path);
}

bool isProtectedFolder(const QString& folder) {
  if (folder.trimmed().isEmpty()) return true;
  const QFileInfo info(nativeSeparators(folder));
  QString real = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
  if (real.isEmpty() || real == QLatin1String("/")) return true;
  const QString home = QDir(QDir::homePath()).canonicalPath();
  if (home.isEmpty()) return false;
  real = withTrailingSeparator(real);
  return withTrailingSeparator(home).startsWith(real);
}

}  // namespace platform
