#pragma once
// Starting programs as the system's command lines expect: Windows splitting
// rules, program names without ".exe", outside tools from the PATH.

#include <QString>
#include <QStringList>

namespace platform {

// Splits a command line by the Windows rules: blanks and tabs separate,
// double quotes group, backslashes count only before a double quote
// (2n backslashes + quote: n backslashes and a grouping quote; 2n + 1: n
// backslashes and a literal quote), and "" inside a group is one quote.
QStringList split_command_line(const QString& commandLine);

// The program that `path` names: '\' taken as '/', matched without regard to
// case, a final ".exe" dropped when only the bare name exists. The outside
// tools pngquant and 7z (7zz, 7za) are looked up on the PATH when they are
// not at the given place. Empty when no program is found.
QString resolve_program(const QString& path);

// Windows errors of a process start, by their stored numbers.
enum StartError : int {
  kStartOk = 0,
  kStartFileNotFound = 2,    // the program is missing
  kStartPathNotFound = 3,    // the program's folder is missing
  kStartAccessDenied = 5,    // not an executable file
  kStartBadDirectory = 267,  // the working folder is missing
};

// The Windows error of starting `program` in `workFolder` (a StartError).
int start_error(const QString& program, const QString& workFolder);

// True for a batch file name (".cmd" or ".bat", without regard to case).
bool is_batch_file(const QString& name);

// The batch runner: `cmdrun` in the program folder unless set otherwise.
QString batch_runner_path();
void set_batch_runner_path(const QString& path);

// Runs `program` with `arguments` in `folder` (ours when empty) and waits
// for it to end. The child reads nothing (its standard input is /dev/null),
// writes to our standard output and error, and stays in our process group,
// so whoever ends our group ends it too. Gives its exit code, 255 when a
// signal ended it, and -1 when it could not be started.
int run_and_wait(const QString& program, const QStringList& arguments, const QString& folder);

// Hands a file or folder to the desktop's "open"; true when handed over.
bool open_with_desktop(const QString& path);

// Detached children run in a session of their own; their process group
// holds them and every program they start.
// Starts `program` with `arguments` in `folder` (ours when empty) as a
// detached child and gives its process id; true when it runs. The child
// inherits our environment and standard channels, starts with default
// signal handling, and is reaped when it ends. Its cost does not grow with
// our own memory, as a copy of the process would.
bool start_detached(const QString& program, const QStringList& arguments, const QString& folder, qint64* pid);
// The process group of the detached child `pid`: 0 when it has ended or
// shares our own group (then it is not ours to end).
qint64 detached_group(qint64 pid);
// Ends every process of a detached child's group at once (SIGKILL).
void end_detached_group(qint64 group);
// True while a process of the group is alive (ended but unreaped ones do
// not count).
bool detached_group_alive(qint64 group);

}  // namespace platform
