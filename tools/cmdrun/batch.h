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

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace cmdrun {

// ERRORLEVEL of a line that names no known command or program.
inline constexpr int kNotRecognized = 9009;

// The lines of a batch file (Windows-1252 text, CR LF or LF line ends).
QStringList batchLines(const QByteArray& bytes);

class BatchRunner {
 public:
  using Sink = std::function<void(const QString&)>;

  // Runs in `workFolder` ("" = the current folder).
  explicit BatchRunner(const QString& workFolder = QString());

  // Where error lines and normal output go (default: stderr and stdout).
  void setErrorSink(Sink sink) { error_ = std::move(sink); }
  void setOutputSink(Sink sink) { output_ = std::move(sink); }

  // Runs the batch file; the result is the last ERRORLEVEL, or 1 when the
  // file cannot be read.
  int runFile(const QString& path);
  int runLines(const QStringList& lines);

  int errorLevel() const { return errorLevel_; }

 private:
  struct Flow {
    int next = 0;
    bool stop = false;
  };

  void executeLine(const QStringList& lines, int index, Flow& flow);
  void gotoLabel(const QStringList& lines, int from, const QString& label, Flow& flow);
  void runDel(const QStringList& args);
  void runCopy(const QStringList& args);
  void runEcho(const QString& rest);
  void runProgram(const QString& line);
  bool exists(const QString& name) const;
  QString inWorkFolder(const QString& name) const;
  QStringList matches(const QString& name) const;
  void fail(const QString& message);
  void refuse(const QString& why);

  QString work_;
  int errorLevel_ = 0;
  int lineNumber_ = 0;
  QString line_;
  Sink error_;
  Sink output_;
};

}  // namespace cmdrun
