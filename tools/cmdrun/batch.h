#pragma once
// The batch runner: executes the batch files that the system writes, with the
// command interpreter's meaning, and nothing else. Every other command line
// is refused with an error line and not run; no line reaches a shell.
//
// Commands: labels (":name", the first word), goto, if exist NAME goto,
// if errorlevel N goto, del [/q] NAMES, copy [/y] SOURCE TARGET, echo
// [TEXT][>FILE], and program lines (run in the working folder and waited for;
// the exit code becomes ERRORLEVEL). Names match without regard to case; '\'
// and '/' both separate folders.
//
// What a line may reach: del, copy and echo write only inside the batch's
// folder and its sub-folders (links resolved; copies may read from
// anywhere); program lines run only the programs of the program folder and
// pngquant and 7z, whose own outputs (pngquant's files, 7z's archive and
// "-o" folder) must lie there too. A copy onto a file that exists in another case replaces
// it under its spelling, so no folder gets two names that differ only in
// case.
//
// Error lines go to the error output: refused lines, missing labels, named
// files that cannot be found, failed writes and programs that cannot start.
// A del whose name finds no file and a copy whose pattern finds none are no
// errors (the copy still gives ERRORLEVEL 1).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace cmdrun {

// ERRORLEVEL of a line that names no known command or program.
inline constexpr int kNotRecognized = 9009;

// The lines of a batch file (Windows-1252 text, CR LF or LF line ends).
QStringList batch_lines(const QByteArray& bytes);

class BatchRunner {
 public:
  using Sink = std::function<void(const QString&)>;

  // Runs in `workFolder` ("" = the current folder).
  explicit BatchRunner(const QString& workFolder = QString());

  // The folder whose programs (and those of its sub-folders) program lines
  // may run; besides them only pngquant and 7z from the PATH. Default: the
  // folder of the running program.
  void set_program_folder(const QString& folder) { programs_ = folder; }

  // Where error lines and normal output go (default: stderr and stdout).
  void set_error_sink(Sink sink) { error_ = std::move(sink); }
  void set_output_sink(Sink sink) { output_ = std::move(sink); }

  // Runs the batch file; the result is the last ERRORLEVEL, or 1 when the
  // file cannot be read.
  int run_file(const QString& path);
  int run_lines(const QStringList& lines);

  int error_level() const { return errorLevel_; }

 private:
  struct Flow {
    int next = 0;
    bool stop = false;
  };

  void execute_line(const QStringList& lines, int index, Flow& flow);
  void goto_label(const QStringList& lines, int from, const QString& label, Flow& flow);
  void run_del(const QStringList& args);
  void run_copy(const QStringList& args);
  void run_echo(const QString& rest);
  void run_program(const QString& line);
  bool exists(const QString& name) const;
  QString in_work_folder(const QString& name) const;
  QStringList matches(const QString& name) const;
  bool writes_inside(const QString& name);
  bool allowed_program(const QString& program) const;
  bool tool_writes_inside(const QString& program, const QStringList& args);
  void fail(const QString& message);
  void refuse(const QString& why);

  QString work_;
  QString programs_;
  int errorLevel_ = 0;
  int lineNumber_ = 0;
  QString line_;
  Sink error_;
  Sink output_;
};

}  // namespace cmdrun
