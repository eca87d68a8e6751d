/*
 * Runs a strict subset of Windows batch files. batch_lines decodes the bytes, run_lines steps
 * through the lines with a Flow that holds the next index and a stop flag, and execute_line
 * carries out a line, hands it to run_program or refuses it. A refused line does not end the
 * batch; the next one still runs. errorLevel_ links the lines: commands and programs set it, "if
 * errorlevel" reads it and run_lines returns it. Relative names start from work_, not from the
 * process's current folder.
 */
#include "tools/cmdrun/batch.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace cmdrun {

namespace {

// Bounds a batch that loops through goto. Blank lines and labels count as steps too.
constexpr int kStepLimit = 100000;

// Internal commands of the command interpreter that the runner does not
// carry out; a line starting with one of them is refused.
const QStringList& other_internal_commands() {
  // Entries must be lower case, since execute_line compares the lowered keyword. Commands that the
  // runner does carry out are dispatched before this list is consulted, so they do not belong in
  // it.
  static const QStringList kNames = {
      QStringLiteral("assoc"),    QStringLiteral("break"),    QStringLiteral("call"),  QStringLiteral("cd"),
      QStringLiteral("chdir"),    QStringLiteral("cls"),      QStringLiteral("color"), QStringLiteral("date"),
      QStringLiteral("dir"),      QStringLiteral("endlocal"), QStringLiteral("exit"),  QStringLiteral("for"),
      QStringLiteral("ftype"),    QStringLiteral("md"),       QStringLiteral("mkdir"), QStringLiteral("mklink"),
      QStringLiteral("move"),     QStringLiteral("path"),     QStringLiteral("pause"), QStringLiteral("popd"),
      QStringLiteral("prompt"),   QStringLiteral("pushd"),    QStringLiteral("rd"),    QStringLiteral("rem"),
      QStringLiteral("ren"),      QStringLiteral("rename"),   QStringLiteral("rmdir"), QStringLiteral("set"),
      QStringLiteral("setlocal"), QStringLiteral("shift"),    QStringLiteral("start"), QStringLiteral("time"),
      QStringLiteral("title"),    QStringLiteral("type"),     QStringLiteral("ver"),   QStringLiteral("verify"),
      QStringLiteral("vol"),
  };
  return kNames;
}

bool is_blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Trailing blanks stay, because echo prints them as part of its text.
QString left_trimmed(const QString& s) {
  int i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  return s.mid(i);
}

// Words separated by blanks; double quotes group and are removed.
QStringList words(const QString& text) {
  QStringList out;
  QString current;
  bool quoted = false;
  // Records that a word has begun even if it has no characters yet, so "" yields an empty word
  // instead of vanishing. For example, a "b c" "" gives three words: a, b c and an empty one. An
  // unclosed quote runs to the end of the text.
  bool any = false;
  for (const QChar c : text) {
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      any = true;
    } else if (is_blank(c) && !quoted) {
      if (any) out << current;
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) out << current;
  return out;
}

QString first_word(const QString& text) {
  int i = 0;
  while (i < text.size() && !is_blank(text[i])) ++i;
  return text.left(i);
}

// Only the first word after the colon counts, so ":end of job" is the label "end". A line that is
// no label gives an empty string, as does a lone colon, so callers must not search for an empty
// name.
QString label_of(const QString& line) {
  const QString t = left_trimmed(line);
  if (!t.startsWith(QLatin1Char(':'))) return QString();
  return first_word(t.mid(1));
}

bool has_wildcard(const QString& name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

// Exactly a slash and one character; a longer word such as /data is taken as a name.
bool is_switch(const QString& word) { return word.startsWith(QLatin1Char('/')) && word.size() == 2; }

// Returns the reason for refusing a line, or an empty string. '@' and '(' matter only at the
// start, while the characters in the loop are refused anywhere, even inside quotes or echo text.
// '>' is left to execute_line because echo accepts it.
QString why_refused(const QString& line) {
  if (line.startsWith(QLatin1Char('@'))) return QStringLiteral("'@' is not supported");
  if (line.startsWith(QLatin1Char('('))) return QStringLiteral("blocks are not supported");
  for (const QChar c : QStringLiteral("%|&^<")) {
    if (line.contains(c)) return QStringLiteral("'%1' is not supported").arg(c);
  }
  return QString();
}

// True when `path` is `folder` or lies below it, links of both resolved.
bool lies_inside_or_is(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString real = platform::real_path(path);
  const QString root = platform::real_path(folder);
  return real == root || platform::lies_inside(real, root);
}

}  // namespace

QStringList batch_lines(const QByteArray& bytes) {
  QStringList lines = platform::from_ansi(bytes).split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  // The line break at the end of the file leaves one empty piece: "a\r\nb\r\n" splits into three
  // and gives two lines. Blank lines in between stay, so that reported line numbers match the
  // file.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

BatchRunner::BatchRunner(const QString& workFolder)
    : work_(workFolder.isEmpty() ? QDir::currentPath() : QFileInfo(workFolder).absoluteFilePath()),
      programs_(platform::program_folder()),
      error_([](const QString& s) { std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData()); }),
      output_([](const QString& s) {
        // The flush sends the text out before a program started by a later line writes to the same
        // stream; buffered text could otherwise appear after that program's output.
        std::fprintf(stdout, "%s\n", s.toLocal8Bit().constData());
        std::fflush(stdout);
      }) {}

// A relative path is looked up in the work folder. An unreadable file returns 1 directly and
// leaves errorLevel_ alone.
int BatchRunner::run_file(const QString& path) {
  const QString real = platform::resolve_case(in_work_folder(path));
  QFile file(real);
  if (real.isEmpty() || !QFileInfo(real).isFile() || !file.open(QIODevice::ReadOnly)) {
    error_(QStringLiteral("cmdrun: cannot read the batch file %1").arg(path));
    return 1;
  }
  return run_lines(batch_lines(file.readAll()));
}

// errorLevel_ is not reset here, so a second call on the same runner starts with the level that
// the first one left.
int BatchRunner::run_lines(const QStringList& lines) {
  Flow flow;
  int steps = 0;
  while (!flow.stop && flow.next < lines.size()) {
    if (++steps > kStepLimit) {
      error_(QStringLiteral("cmdrun: stopped after %1 lines").arg(kStepLimit));
      errorLevel_ = 1;
      break;
    }
    // The index moves on before the line is executed, so that goto_label can overwrite it with its
    // target.
    const int index = flow.next++;
    execute_line(lines, index, flow);
  }
  return errorLevel_;
}

// Only reports; a caller that wants the failure to show in errorLevel_ sets it itself, and run_del
// does not.
void BatchRunner::fail(const QString& message) {
  error_(QStringLiteral("cmdrun: line %1: %2").arg(lineNumber_).arg(message));
}

void BatchRunner::refuse(const QString& why) {
  // Reason and line are filled in by one call, so a percent sign in the reason, such as the
  // refused '%' itself, is not taken for a place marker when the line is inserted.
  error_(QStringLiteral("cmdrun: line %1: refused, not run (%2): %3").arg(lineNumber_).arg(why, line_));
  errorLevel_ = kNotRecognized;
}

// A name that starts with a slash is kept as an absolute path, so the result can lie outside the
// work folder. Code that writes must check it with writes_inside or lies_inside_or_is.
QString BatchRunner::in_work_folder(const QString& name) const {
  const QString native = platform::native_separators(name);
  if (native.startsWith(QLatin1Char('/'))) return native;
  return platform::join_path(work_, native);
}

// Reports the refusal itself, so a caller only has to return when this is false.
bool BatchRunner::writes_inside(const QString& name) {
  const QString path = in_work_folder(name);
  // The folder that receives the entry, as it resolves; the entry itself
  // may be a link, which the write replaces and a delete removes.
  const QString folder = platform::parent_folder(path);
  // The last part must not be "..": for the name ".." the parent is the work folder and passes the
  // first test, yet the entry meant is the folder above it.
  if (lies_inside_or_is(folder.isEmpty() ? work_ : folder, work_) &&
      platform::last_component(path) != QLatin1String("..")) {
    return true;
  }
  refuse(QStringLiteral("%1 lies outside the batch's folder").arg(name));
  return false;
}

bool BatchRunner::allowed_program(const QString& program) const {
  if (lies_inside_or_is(platform::parent_folder(program), programs_)) return true;
  // The outside tools, as the PATH finds them.
  QString bare = platform::last_component(program).toLower();
  if (bare.endsWith(QLatin1String(".exe"))) bare.chop(4);
  static const QStringList kTools = {QStringLiteral("pngquant"), QStringLiteral("7z"), QStringLiteral("7zz"),
                                     QStringLiteral("7za")};
  if (!kTools.contains(bare)) return false;
  // The name alone is not enough: the program must be the very file that the PATH search finds, so
  // a pngquant lying in the work folder is not accepted unless the PATH leads there.
  const QString onPath = QStandardPaths::findExecutable(platform::last_component(program));
  return !onPath.isEmpty() && QFileInfo(onPath).absoluteFilePath() == QFileInfo(program).absoluteFilePath();
}

// The outside tools write too: pngquant rewrites the files it is given, 7z
// its archive ("a", "u", "d") and the files it extracts into its "-o" folder.
bool BatchRunner::tool_writes_inside(const QString& program, const QStringList& args) {
  QString bare = platform::last_component(program).toLower();
  if (bare.endsWith(QLatin1String(".exe"))) bare.chop(4);
  if (bare == QLatin1String("pngquant")) {
    for (const QString& a : args) {
      // Words with neither a wildcard nor a separator, such as 256 or a.png, are not checked; as
      // file names they refer to the work folder, where the program is started.
      const bool names = has_wildcard(a) || a.contains(QLatin1Char('/')) || a.contains(QLatin1Char('\\'));
      if (!a.startsWith(QLatin1Char('-')) && names && !writes_inside(a)) return false;
    }
  } else if (bare.startsWith(QLatin1String("7z"))) {
    QStringList plain;
    for (const QString& a : args) {
      // The folder follows the switch directly, so "-o../out" is tested as "../out". Here the
      // folder itself must lie inside, while writes_inside looks at the parent of an entry.
      if (a.startsWith(QLatin1String("-o"), Qt::CaseInsensitive) && a.size() > 2 &&
          !lies_inside_or_is(in_work_folder(a.mid(2)), work_)) {
        refuse(QStringLiteral("%1 lies outside the batch's folder").arg(a.mid(2)));
        return false;
      }
      if (!a.startsWith(QLatin1Char('-'))) plain << a;
    }
    // The first word that is not a switch is the command and the second the archive: "a out.7z
    // x.png" checks out.7z. Other commands do not have their archive checked, as they only read
    // it.
    const QString command = plain.value(0).toLower();
    const bool writesArchive =
        command == QLatin1String("a") || command == QLatin1String("u") || command == QLatin1String("d");
    if (writesArchive && plain.size() > 1 && !writes_inside(plain[1])) return false;
  }
  return true;
}

// Existing files that a name or a wildcard pattern names, in name order;
// hidden files only when the pattern asks for them.
QStringList BatchRunner::matches(const QString& name) const {
  const QString path = in_work_folder(name);
  // Without a wildcard the result is at most one path, in its real spelling, and it may be a
  // folder; run_del and run_copy test for that themselves.
  if (!has_wildcard(platform::last_component(path))) {
    const QString real = platform::resolve_case(path);
    return real.isEmpty() ? QStringList() : QStringList{real};
  }
  const QString folder = platform::parent_folder(path);
  const QString pattern = platform::last_component(path);
  const QString realFolder = platform::resolve_case(folder);
  if (realFolder.isEmpty()) return {};
  QStringList out;
  for (const QString& entry : platform::list_folder(realFolder, pattern, platform::EntryKind::kFiles)) {
    if (!entry.startsWith(QLatin1Char('.')) || pattern.startsWith(QLatin1Char('.'))) {
      out << platform::join_path(realFolder, entry);
    }
  }
  return out;
}

// For a pattern, folders count as well (kAny), whereas matches asks for files only.
bool BatchRunner::exists(const QString& name) const {
  const QString path = in_work_folder(name);
  if (!has_wildcard(platform::last_component(path))) return platform::path_exists(path);
  return !platform::list_matching(path, platform::EntryKind::kAny).isEmpty();
}

// The order of the tests matters: refused characters come first and so apply to echo too, echo
// comes before the test for '>', and only a word that is no known command reaches run_program.
void BatchRunner::execute_line(const QStringList& lines, int index, Flow& flow) {
  lineNumber_ = index + 1;
  line_ = lines[index];
  const QString line = left_trimmed(line_);
  if (line.isEmpty() || line.startsWith(QLatin1Char(':'))) return;
  const QString why = why_refused(line);
  if (!why.isEmpty()) return refuse(why);

  const QString keyword = first_word(line).toLower();
  const QString rest = line.mid(first_word(line).size());
  if (keyword == QLatin1String("echo")) {
    if (rest.isEmpty()) return refuse(QStringLiteral("echo without text"));
    // Drops just the one blank after the keyword, so further blanks are printed as indentation.
    return run_echo(rest.mid(1));
  }
  if (line.contains(QLatin1Char('>'))) return refuse(QStringLiteral("'>' is only supported after echo"));

  const QStringList args = words(rest);
  if (keyword == QLatin1String("goto")) {
    if (args.isEmpty()) return refuse(QStringLiteral("goto without label"));
    return goto_label(lines, index, args[0], flow);
  }
  if (keyword == QLatin1String("if")) {
    // "exist a.txt goto end" makes four words with goto third. A form with "not" shifts the words
    // and is refused here.
    if (args.size() < 4 || args[2].toLower() != QLatin1String("goto")) {
      return refuse(QStringLiteral("only 'if exist NAME goto LABEL' and 'if errorlevel N goto LABEL'"));
    }
    const QString test = args[0].toLower();
    bool holds = false;
    if (test == QLatin1String("exist")) {
      holds = exists(args[1]);
    } else if (test == QLatin1String("errorlevel")) {
      bool ok = false;
      const int n = args[1].toInt(&ok);
      if (!ok) return refuse(QStringLiteral("errorlevel needs a number"));
      // Holds for the given level and above: with a level of 2, "errorlevel 1" is true, and with 0
      // it is false.
      holds = errorLevel_ >= n;
    } else {
      return refuse(QStringLiteral("only 'if exist' and 'if errorlevel'"));
    }
    if (holds) goto_label(lines, index, args[3], flow);
    return;
  }
  if (keyword == QLatin1String("del") || keyword == QLatin1String("erase")) return run_del(args);
  if (keyword == QLatin1String("copy")) return run_copy(args);
  if (other_internal_commands().contains(keyword)) return refuse(QStringLiteral("'%1' is not supported").arg(keyword));
  // The whole line goes on with its quotes, since run_program splits it by its own rules.
  run_program(line);
}

void BatchRunner::goto_label(const QStringList& lines, int from, const QString& label, Flow& flow) {
  QString name = label;
  if (name.startsWith(QLatin1Char(':'))) name.remove(0, 1);
  const int n = lines.size();
  for (int k = 1; k <= n; ++k) {
    // Starts after the goto line and wraps round to the top: with 5 lines and from = 3 the order
    // is 4, 0, 1, 2, 3. Of two equal labels, the next one below is therefore taken first.
    const int i = (from + k) % n;
    if (label_of(lines[i]).compare(name, Qt::CaseInsensitive) == 0 && !name.isEmpty()) {
      flow.next = i + 1;
      return;
    }
  }
  fail(QStringLiteral("The system cannot find the batch label specified - %1").arg(name));
  errorLevel_ = 1;
  flow.stop = true;
}

void BatchRunner::run_del(const QStringList& args) {
  QStringList names;
  for (const QString& a : args) {
    if (is_switch(a)) {
      if (a.compare(QLatin1String("/q"), Qt::CaseInsensitive) != 0) {
        return refuse(QStringLiteral("del supports only /q"));
      }
    } else {
      names << a;
    }
  }
  if (names.isEmpty()) return refuse(QStringLiteral("del without a name"));
  // Every name is checked before the first file is removed, so a refused line has deleted nothing.
  for (const QString& name : names) {
    if (!writes_inside(name)) return;
  }
  // A name that finds no file has nothing to delete: no error (the command
  // interpreter's "Could Not Find" line would only be noise in the log).
  for (const QString& name : names) {
    for (const QString& file : matches(name)) {
      // A link to a folder is removed as a link; a real folder is reported and the loop goes on
      // with the next file.
      if (QFileInfo(file).isDir() && !QFileInfo(file).isSymLink()) {
        fail(QStringLiteral("%1 is a folder; only files are deleted").arg(file));
      } else if (!QFile::remove(file)) {
        fail(QStringLiteral("Access is denied - %1").arg(file));
      }
    }
  }
}

void BatchRunner::run_copy(const QStringList& args) {
  QStringList names;
  for (const QString& a : args) {
    if (is_switch(a)) {
      if (a.compare(QLatin1String("/y"), Qt::CaseInsensitive) != 0) {
        return refuse(QStringLiteral("copy supports only /y"));
      }
    } else {
      names << a;
    }
  }
  if (names.size() != 2) return refuse(QStringLiteral("copy needs a source and a target"));
  if (names[0].contains(QLatin1Char('+'))) return refuse(QStringLiteral("copy does not join files"));
  if (has_wildcard(names[1])) return refuse(QStringLiteral("copy needs a target without wildcards"));

  const QString source = in_work_folder(names[0]);
  const bool many = has_wildcard(platform::last_component(source));
  QStringList sources = matches(names[0]);
  if (!many && !sources.isEmpty() && !QFileInfo(sources[0]).isFile()) {
    return refuse(QStringLiteral("copy copies files, not folders"));
  }
  // Cleared only once the arguments are accepted; a refusal further down sets it again.
  errorLevel_ = 0;
  // A pattern that matches no file copies none (ERRORLEVEL 1, as the
  // command interpreter has it) and is no error: the batches copy whatever a
  // template holds. A named file that is missing is one.
  if (sources.isEmpty()) {
    if (many)
      output_(QStringLiteral("        0 file(s) copied."));
    else
      fail(QStringLiteral("The system cannot find the file specified - %1").arg(source));
    errorLevel_ = 1;
    return;
  }

  const QString target = in_work_folder(names[1]);
  const QString targetNative = platform::native_separators(names[1]);
  // A trailing separator, "." or ".." means a folder even if none is there. A missing one then
  // gives an error instead of a new file under that name.
  const bool namedFolder = targetNative.endsWith(QLatin1Char('/')) || targetNative == QLatin1String(".") ||
                           targetNative == QLatin1String("..");
  const QString realTarget = platform::resolve_case(target);
  const bool toFolder = namedFolder || (!realTarget.isEmpty() && QFileInfo(realTarget).isDir());
  if (toFolder && realTarget.isEmpty()) {
    fail(QStringLiteral("The system cannot find the path specified - %1").arg(target));
    errorLevel_ = 1;
    return;
  }
  if (many && !toFolder) return refuse(QStringLiteral("copy of several files needs a target folder"));
  // A target folder must itself lie inside. For a single file writes_inside checks the folder that
  // receives it.
  if (toFolder && !lies_inside_or_is(realTarget, work_)) {
    return refuse(QStringLiteral("%1 lies outside the batch's folder").arg(names[1]));
  }
  if (!toFolder && !writes_inside(names[1])) return;

  int copied = 0;
  for (const QString& file : sources) {
    // A file of that name in another case is replaced under its own spelling.
    const QString to = platform::resolve_for_write(
        toFolder ? platform::join_path(realTarget, platform::last_component(file)) : target);
    const QFileInfo toInfo(to);
    // Canonical paths see through links, so a file reached under two names is still recognised. A
    // missing target has an empty canonical path, hence the test for existence first.
    if (toInfo.exists() && toInfo.canonicalFilePath() == QFileInfo(file).canonicalFilePath()) {
      fail(QStringLiteral("The file cannot be copied onto itself - %1").arg(file));
      errorLevel_ = 1;
      continue;
    }
    if (platform::copy_file_replacing(file, to) != 0) {
      fail(QStringLiteral("Cannot copy %1 to %2").arg(file, to));
      // One failed file does not end the copy, and later successes do not clear the level.
      errorLevel_ = 1;
      continue;
    }
    ++copied;
  }
  output_(QStringLiteral("        %1 file(s) copied.").arg(copied));
}

void BatchRunner::run_echo(const QString& rest) {
  const int gt = rest.indexOf(QLatin1Char('>'));
  if (gt < 0) {
    // Only the bare word is refused; "echo off we go" is printed as text.
    const QString word = rest.trimmed().toLower();
    if (word == QLatin1String("off") || word == QLatin1String("on")) {
      return refuse(QStringLiteral("echo on/off is not supported"));
    }
    output_(rest);
    return;
  }
  if (rest.indexOf(QLatin1Char('>'), gt + 1) >= 0) return refuse(QStringLiteral("only one '>' is supported"));
  const QStringList target = words(rest.mid(gt + 1));
  if (target.size() != 1 || has_wildcard(target[0])) return refuse(QStringLiteral("echo needs one file after '>'"));
  if (!writes_inside(target[0])) return;
  // The blank before '>' belongs to the text: "echo a > b.txt" writes "a " and a line end. The
  // file is replaced as a whole; appending with ">>" is already refused as a second '>'.
  const QString text = rest.left(gt);
  const QString file = platform::resolve_for_write(in_work_folder(target[0]));
  if (platform::write_file_replacing(file, platform::to_ansi(text + QStringLiteral("\r\n"))) != 0) {
    fail(QStringLiteral("The system cannot find the path specified - %1").arg(file));
    errorLevel_ = 1;
  }
}

void BatchRunner::run_program(const QString& line) {
  QStringList args = platform::split_command_line(line);
  if (args.isEmpty()) return;
  const QString named = args.takeFirst();
  if (platform::is_batch_file(named)) return refuse(QStringLiteral("batch files do not call other batch files"));
  const QString program = platform::resolve_program(in_work_folder(named));
  // This test comes before the permission check, so a program that cannot be found is reported as
  // not recognized, not as forbidden.
  if (program.isEmpty() || platform::start_error(program, work_) != 0) {
    fail(QStringLiteral("'%1' is not recognized as an internal or external command, operable program or batch "
                        "file.")
             .arg(named));
    errorLevel_ = kNotRecognized;
    return;
  }
  if (!allowed_program(program)) {
    return refuse(QStringLiteral("only the programs of the program folder, pngquant and 7z are run"));
  }
  // Must run before the patterns are expanded and the program starts; it has already reported the
  // refusal.
  if (!tool_writes_inside(program, args)) return;
  // pngquant does not expand its file patterns itself.
  const QString bare = platform::last_component(program).toLower();
  if (bare == QLatin1String("pngquant") || bare == QLatin1String("pngquant.exe")) {
    QStringList expanded;
    for (const QString& a : args) {
      if (!a.startsWith(QLatin1Char('-')) && has_wildcard(a)) {
        const QStringList found = matches(a);
        if (!found.isEmpty()) {
          for (const QString& f : found) {
            // A pattern without a folder part gives bare names, which fit because the program runs
            // in work_; one with a folder part gives full paths. A pattern that matches nothing is
            // passed on unchanged.
            expanded << (a.contains(QLatin1Char('/')) || a.contains(QLatin1Char('\\')) ? f
                                                                                       : platform::last_component(f));
          }
          continue;
        }
      }
      expanded << a;
    }
    args = expanded;
  }

  const int code = platform::run_and_wait(program, args, work_);
  // A negative result means that the program did not start; other values are its exit code and
  // become the new error level.
  if (code < 0) {
    fail(QStringLiteral("cannot start %1").arg(program));
    errorLevel_ = kNotRecognized;
    return;
  }
  errorLevel_ = code;
}

}  // namespace cmdrun
