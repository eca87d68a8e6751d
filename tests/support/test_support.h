#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace testsupport {

// The build's program folder.
QString bin_dir();

QByteArray read_file(const QString& path);
bool write_file(const QString& path, const QByteArray& bytes);

// The names of a folder's entries, sorted.
QStringList entries(const QString& folder);

struct RunResult {
  int exitCode = -1;
  bool finished = false;
  QByteArray out;
  QByteArray err;
};

// Runs the event loop until `done` holds (true) or `timeoutMs` passed (false).
bool pump_until(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for `ms` milliseconds.
void pump_for(int ms);

// Runs a built program in `workDir`, with no standard input, and waits.
RunResult run_program(const QString& program, const QStringList& args, const QString& workDir, int timeoutMs = 60000);

}  // namespace testsupport
