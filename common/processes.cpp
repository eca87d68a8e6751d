/*
 * Starts child programs in two ways. RunAndWait checks folder and program, starts a QProcess and
 * stays until it ends, giving a platform start error when a check or the start fails. ShellOpen
 * builds one folder from base and file, then hands the file to the batch runner or the desktop
 * without waiting. Both divert batch files to the runner.
 */
#include "common/processes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "common/pathnames.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace common {

int32_t RunAndWait(const QString& application, const QString& commandLine, const QString& workingFolder,
                   int32_t startFlags, int32_t showValue, int32_t waitInterval) {
  Q_UNUSED(startFlags)
  Q_UNUSED(showValue)
  QString folder;
  if (!workingFolder.isEmpty()) {
    folder = platform::resolve_case(platform::native_separators(workingFolder));
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return platform::kStartBadDirectory;
  }
  const QString program = platform::resolve_program(application);
  if (program.isEmpty()) {
    // An unresolved program must never report success, so kStartOk from this check is turned into
    // "file not found".
    const int err = platform::start_error(platform::native_separators(application), folder);
    return err != platform::kStartOk ? err : platform::kStartFileNotFound;
  }
  QStringList args = platform::split_command_line(commandLine);
  if (!args.isEmpty()) args.removeFirst();
  QString run = program;
  if (platform::is_batch_file(program)) {
    run = platform::batch_runner_path();
    args = QStringList{program};
  }
  // Checked only now because a batch file has replaced the program by the runner.
  if (const int err = platform::start_error(run, folder)) return err;

  QProcess process;
  process.setProgram(run);
  process.setArguments(args);
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(-1)) return platform::kStartFileNotFound;
  if (waitInterval < 1) {
    process.waitForFinished(-1);
  } else {
    // waitForFinished gives false on a timeout and also when the process is no longer running; the
    // state test tells them apart and keeps the loop from running forever. Events handled here can
    // re-enter the caller's code.
    while (!process.waitForFinished(waitInterval)) {
      if (process.state() == QProcess::NotRunning) break;
      QCoreApplication::processEvents();
    }
  }
  return platform::kStartOk;
}

int32_t RunMinimizedAndWait(const QString& application, const QString& commandLine, const QString& workingFolder) {
  return RunAndWait(application, commandLine, workingFolder, STARTF_USESHOWWINDOW + STARTF_USEPOSITION,
                    SW_SHOWMINNOACTIVE, 100);
}

ShellStart ShellOpen(const QString& file, const QString& baseFolder, qint64* batchRunner) {
  QString name = platform::native_separators(file);
  // From here the name is the bare file name and its folder part joins the base.
  const QString part = SplitFolderFile(name);
  QString dir = platform::native_separators(baseFolder);
  if (!part.isEmpty()) dir += QLatin1Char('/') + part;
  // The first two characters are left alone, so a leading "//" survives. Two passes are made
  // because one turns "////" only into "//"; "/opt/app/" with "sub" becomes "/opt/app/sub".
  if (dir.size() > 2) {
    QString rest = dir.mid(2);
    rest.replace(QStringLiteral("//"), QStringLiteral("/"));
    rest.replace(QStringLiteral("//"), QStringLiteral("/"));
    dir = dir.left(2) + rest;
  }
  // A lone "/" keeps its separator, being the root itself.
  if (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);

  const QString realDir = dir.isEmpty() ? QStringLiteral(".") : platform::resolve_case(dir);
  if (realDir.isEmpty() || !QFileInfo(realDir).isDir()) return {kShellPathNotFound};
  const QString target = platform::resolve_case(platform::join_path(realDir, name));
  if (target.isEmpty()) return {kShellFileNotFound};

  if (platform::is_batch_file(name)) {
    const QString runner = platform::batch_runner_path();
    if (platform::start_error(runner, QString()) != platform::kStartOk) return {kShellNoAssociation};
    // The bare name is enough since the runner starts in the target's folder.
    return {platform::start_detached(runner, {platform::last_component(target)}, realDir, batchRunner)
                ? kShellHandedOver
                : kShellNoAssociation};
  }
  return {platform::open_with_desktop(target) ? kShellHandedOver : kShellNoAssociation};
}

}  // namespace common
