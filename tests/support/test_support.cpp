/*
 * File, event loop and process helpers for tests. The two pump functions keep the application's
 * events running while a test waits; run_program instead blocks its thread until the program ends
 * or time runs out.
 */
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace testsupport {

QString bin_dir() { return QStringLiteral(KX_BIN_DIR); }

QByteArray read_file(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads the same as an empty one.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

bool write_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString& folder) {
  // Sorting by name heeds case, so B.PNG comes before a.png.
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

bool pump_until(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // Checked after done(), so a condition that holds at last still counts after the deadline.
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void pump_for(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}

RunResult run_program(const QString& program, const QStringList& args, const QString& workDir, int timeoutMs) {
  QProcess process;
  process.setWorkingDirectory(workDir);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(QDir(bin_dir()).filePath(program), args);
  RunResult result;
  if (!process.waitForStarted(timeoutMs)) return result;
  result.finished = process.waitForFinished(timeoutMs);
  // A crash gives -1. After a timeout the code says nothing, so look at finished first.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

}  // namespace testsupport
