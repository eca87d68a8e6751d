/*
 * Splits command lines, finds the programs they name and starts them with posix_spawn. A start
 * builds a SpawnSetup, lets spawn hand it to the system, and then either waits for the child or
 * leaves the wait to a background thread. For a detached child, start_detached gives the process
 * id, detached_group turns that into a group number while the child can still be looked up, and
 * the other two group functions work on that number.
 */
#include "platform/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/names.h"
#include "platform/paths.h"

namespace platform {

namespace {

// Shared by batch_runner_path and set_batch_runner_path; while it is empty, the default in the
// program folder applies, so setting an empty path brings the default back.
QString& runner_override() {
  static QString path;
  return path;
}

QString without_exe(const QString& name) {
  return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

QStringList path_alternatives(const QString& bareName) {
  const QString lower = bareName.toLower();
  if (lower == QLatin1String("pngquant")) return {QStringLiteral("pngquant")};
  if (lower == QLatin1String("7z")) return {QStringLiteral("7z"), QStringLiteral("7zz"), QStringLiteral("7za")};
  return {};
}

}  // namespace

QStringList split_command_line(const QString& commandLine) {
  QStringList out;
  QString current;
  bool inToken = false;
  bool quoted = false;
  const int n = commandLine.size();
  for (int i = 0; i < n; ++i) {
    const QChar c = commandLine[i];
    // In a\\"b c" the run of two before the quote gives one backslash and opens a group, so the
    // result is the single argument a\b c. With three backslashes the quote would be literal, and
    // the blank would then end the argument.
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
        // The inner loop stopped one past the run; stepping back lets the outer ++i land on the
        // next character instead of skipping it.
        --i;
      }
      inToken = true;
    } else if (c == QLatin1Char('"')) {
      // The group stays open after the pair: "a""b" is the one argument a"b.
      if (quoted && i + 1 < n && commandLine[i + 1] == QLatin1Char('"')) {
        current += QLatin1Char('"');
        ++i;
      } else {
        quoted = !quoted;
      }
      // Set even when no character was added, so that a "" b yields three arguments, the middle
      // one empty.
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
  // A quote left open does not lose text: the rest of the line becomes the last argument.
  if (inToken) out << current;
  return out;
}

QString resolve_program(const QString& path) {
  if (path.isEmpty()) return QString();
  const QString native = native_separators(path);
  // The name as given comes first, so an existing tool.exe wins over a tool beside it.
  for (const QString& candidate : {native, without_exe(native)}) {
    const QString found = resolve_case(candidate);
    if (!found.isEmpty() && QFileInfo(found).isFile()) return found;
  }
  for (const QString& name : path_alternatives(without_exe(last_component(native)))) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
  }
  return QString();
}

int start_error(const QString& program, const QString& workFolder) {
  // The working folder is judged first, so when both it and the program are missing the result is
  // kStartBadDirectory.
  if (!workFolder.isEmpty() && !QFileInfo(workFolder).isDir()) return kStartBadDirectory;
  const QFileInfo info(program);
  if (!info.exists()) {
    const QString folder = parent_folder(program);
    return folder.isEmpty() || QFileInfo(folder).isDir() ? kStartFileNotFound : kStartPathNotFound;
  }
  if (!info.isFile() || !info.isExecutable()) return kStartAccessDenied;
  return kStartOk;
}

bool is_batch_file(const QString& name) {
  return name.endsWith(QLatin1String(".cmd"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String(".bat"), Qt::CaseInsensitive);
}

QString batch_runner_path() {
  if (!runner_override().isEmpty()) return runner_override();
  return program_folder() + QStringLiteral("cmdrun");
}

void set_batch_runner_path(const QString& path) { runner_override() = path; }

namespace {

// posix_spawn's attributes and folder change, released with the object.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // A child of a session of its own (`ownSession`) or of our process group,
  // with default signal handling and nothing blocked, in `folder` (ours
  // when empty).
  bool prepare(const QByteArray& folder, bool ownSession) {
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    // Signals that we ignore would stay ignored across exec; the full set puts each back to its
    // default. The empty mask likewise undoes the blocking that a child inherits.
    sigfillset(&defaults);
    const short flags =
        static_cast<short>((ownSession ? POSIX_SPAWN_SETSID : 0) | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    return posix_spawnattr_setflags(&attributes_, flags) == 0 && posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
           (folder.isEmpty() || posix_spawn_file_actions_addchdir_np(&actions_, folder.constData()) == 0);
  }
  // The child's standard input from /dev/null.
  bool read_nothing() {
    return posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0;
  }
  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

// Waits for the child to end and reaps it; false when it is not ours to
// wait for.
bool wait_for_end(pid_t pid, int& status) {
  // A signal handled during the wait interrupts waitpid with EINTR while the child still runs, so
  // the wait is taken up again.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Waits for the child in the background, so that it leaves no zombie.
void reap_when_ended(pid_t pid) {
  // Each detached child occupies one thread until it ends. The thread holds only a copy of the
  // process id, so it does not depend on the caller's variables.
  std::thread([pid] {
    int status = 0;
    wait_for_end(pid, status);
  }).detach();
}

// Starts `program` with `arguments` as `setup` says; false when it cannot.
// A path is taken from our folder, as a name is looked up on the PATH,
// before the child changes its folder.
bool spawn(const SpawnSetup& setup, const QString& program, const QStringList& arguments, pid_t& child) {
  std::vector<std::string> texts;
  const QString path = program.contains(QLatin1Char('/')) ? QFileInfo(program).absoluteFilePath() : program;
  texts.push_back(QFile::encodeName(path).toStdString());
  for (const QString& a : arguments) texts.push_back(QFile::encodeName(a).toStdString());
  std::vector<char*> argv;
  // The pointers are taken only once `texts` is complete: a growing vector moves its strings, and
  // a short string's characters lie inside the string object itself.
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  return posix_spawnp(&child, argv[0], setup.actions(), setup.attributes(), argv.data(), environ) == 0;
}

}  // namespace

bool start_detached(const QString& program, const QStringList& arguments, const QString& folder, qint64* pid) {
  SpawnSetup setup;
  pid_t child = 0;
  // The child leads a new session, and thereby a group numbered like its process id, which
  // detached_group and end_detached_group rely on.
  if (!setup.prepare(QFile::encodeName(folder), true) || !spawn(setup, program, arguments, child)) return false;
  reap_when_ended(child);
  if (pid != nullptr) *pid = child;
  return true;
}

int run_and_wait(const QString& program, const QStringList& arguments, const QString& folder) {
  SpawnSetup setup;
  pid_t child = 0;
  if (!setup.prepare(QFile::encodeName(folder), false) || !setup.read_nothing() ||
      !spawn(setup, program, arguments, child)) {
    return -1;
  }
  int status = 0;
  // 255 also covers a wait that fails, and a program may return that number itself.
  return wait_for_end(child, status) && WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

qint64 detached_group(qint64 pid) {
  // getpgid(0) would answer for our own process, so 0 must not get through.
  if (pid <= 1) return 0;
  const pid_t group = ::getpgid(static_cast<pid_t>(pid));
  // A detached child's group has the number of its session; any other group is refused. A failed
  // getpgid gives -1, which the first test catches.
  if (group <= 1 || group == ::getpgrp() || ::getsid(static_cast<pid_t>(pid)) != group) return 0;
  return group;
}

void end_detached_group(qint64 group) {
  // Negating 0 would address our own group, and negating 1 every process we may signal.
  if (group <= 1 || group == ::getpgrp()) return;
  ::kill(-static_cast<pid_t>(group), SIGKILL);
}

bool detached_group_alive(qint64 group) {
  if (group <= 1) return false;
  // Signal 0 delivers nothing and only asks whether the group can be signalled.
  if (::kill(-static_cast<pid_t>(group), 0) != 0) return false;
  // The group still exists; it may hold only ended processes that nobody
  // has reaped yet. /proc/PID/stat: "pid (name) state ppid pgrp ...".
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : pids) {
    if (pid.isEmpty() || !pid.front().isDigit()) continue;
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    // A process may end between the listing and this open; it is then simply passed over.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.read(512);
    // The name may itself hold blanks and brackets, so the fields are counted from the last ')'.
    // In "812 (a) b) S 1 812 ..." the text after it splits into state S, parent 1 and group 812.
    const int close = line.lastIndexOf(')');
    if (close < 0) continue;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields[2].toLongLong() != group) continue;
    // Z is a zombie and X a dead process; one member in any other state is enough to call the
    // group alive.
    if (fields[0] != "Z" && fields[0] != "X") return true;
  }
  return false;
}

}  // namespace platform
