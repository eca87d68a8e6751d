#include "platform/process.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <signal.h>
#include <unistd.h>

#include "platform/names.h"
#include "platform/paths.h"

namespace platform {

namespace {

QString& runnerOverride() {
  static QString path;
  return path;
}

QString withoutExe(const QString& name) {
  return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

QStringList pathAlternatives(const QString& bareName) {
  const QString lower = bareName.toLower();
  if (lower == QLatin1String("pngquant")) return {QStringLiteral("pngquant")};
  if (lower == QLatin1String("7z")) return {QStringLiteral("7z"), QStringLiteral("7zz"), QStringLiteral("7za")};
  return {};
}

}  // namespace

QStringList splitCommandLine(const QString& commandLine) {
  QStringList out;
  QString current;
  bool inToken = false;
  bool quoted = false;
  const int n = commandLine.size();
  for (int i = 0; i < n; ++i) {
    const QChar c = commandLine[i];
    if (c == QLatin1Char('\\')) {
      int run = 0;
      while (i < n && commandLine[i] == QLatin1Char('\\')) {
        ++run;
        ++i;
      }
      if (i < n && commandLine[i] == QLatin1Char('"')) {
        current += QString(run / 2, QLatin1Char('\\'));
        if (run % 2 == 1) {
          current += QLatin1Char('"');
        } else {
          quoted = !quoted;
        }
      } else {
        current += QString(run, QLatin1Char('\\'));
        --i;
      }
      inToken = true;
    } else if (c == QLatin1Char('"')) {
      if (quoted && i + 1 < n && commandLine[i + 1] == QLatin1Char('"')) {
        current += QLatin1Char('"');
        ++i;
      } else {
        quoted = !quoted;
      }
      inToken = true;
    } else if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !quoted) {
      if (inToken) out << current;
      current.clear();
      inToken = false;
    } else {
      current += c;
      inToken = true;
    }
  }
  if (inToken) out << current;
  return out;
}

QString resolveProgram(const QString& path) {
  if (path.isEmpty()) return QString();
  const QString native = nativeSeparators(path);
  for (const QString& candidate : {native, withoutExe(native)}) {
    const QString found = resolveCase(candidate);
    if (!found.isEmpty() && QFileInfo(found).isFile()) return found;
  }
  for (const QString& name : pathAlternatives(withoutExe(lastComponent(native)))) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
  }
  return QString();
}

int startError(const QString& program, const QString& workFolder) {
  if (!workFolder.isEmpty() && !QFileInfo(workFolder).isDir()) return kStartBadDirectory;
  const QFileInfo info(program);
  if (!info.exists()) {
    const QString folder = parentFolder(program);
    return folder.isEmpty() || QFileInfo(folder).isDir() ? kStartFileNotFound : kStartPathNotFound;
  }
  if (!info.isFile() || !info.isExecutable()) return kStartAccessDenied;
  return kStartOk;
}

bool isBatchFile(const QString& name) {
  return name.endsWith(QLatin1String(".cmd"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String(".bat"), Qt::CaseInsensitive);
}

QString batchRunnerPath() {
  if (!runnerOverride().isEmpty()) return runnerOverride();
  return programFolder() + QStringLiteral("cmdrun");
}

void setBatchRunnerPath(const QString& path) { runnerOverride() = path; }

bool openWithDesktop(const QString& path) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  return !opener.isEmpty() && QProcess::startDetached(opener, {path});
}

qint64 detachedGroup(qint64 pid) {
  if (pid <= 1) return 0;
  const pid_t group = ::getpgid(static_cast<pid_t>(pid));
  if (group <= 1 || group == ::getpgrp() || ::getsid(static_cast<pid_t>(pid)) != group) return 0;
  return group;
}

void endDetachedGroup(qint64 group) {
  if (group <= 1 || group == ::getpgrp()) return;
  ::kill(-static_cast<pid_t>(group), SIGKILL);
}

bool detachedGroupAlive(qint64 group) {
  if (group <= 1) return false;
  if (::kill(-static_cast<pid_t>(group), 0) != 0) return false;
  // The group still exists; it may hold only ended processes that nobody
  // has reaped yet. /proc/PID/stat: "pid (name) state ppid pgrp ...".
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : pids) {
    if (pid.isEmpty() || !pid.front().isDigit()) continue;
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.read(512);
    const int close = line.lastIndexOf(')');
    if (close < 0) continue;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields[2].toLongLong() != group) continue;
    if (fields[0] != "Z" && fields[0] != "X") return true;
  }
  return false;
}

}  // namespace platform
