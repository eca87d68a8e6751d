#include "pellam/loader_files.h"

#include "common/state_file.h"
#include "common/strings.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/names.h"

#include <QDateTime>

namespace pellam {

namespace {

// A line of the state file or the log: the message, a blank and the time.
QByteArray line_of(const QString& message) {
  return platform::to_ansi(message + QLatin1Char(' ') + common::TimeStamp(QDateTime::currentDateTime()) +
                           QStringLiteral("\r\n"));
}

void append_line(const QString& path, const QString& message) {
  const QString existing = platform::resolve_case(path);
  // A log line that cannot be written has nowhere else to go.
  (void)platform::append_to_file(existing.isEmpty() ? path : existing, line_of(message));
}

}  // namespace

QString error_text(int code) {
  const QString prefix = QLatin1String(common::kErrorLinePrefix);
  switch (code) {
    case kSocketError: return prefix + QStringLiteral("01 socket error");
    case kLoadCancelled: return prefix + QStringLiteral("03 loading cancelled");
    case kFlashError: return prefix + QStringLiteral("04 KX machine flash memory error");
    case kInvalidFile: return prefix + QStringLiteral("05 invalid file");
    default: return prefix + QStringLiteral("02 communication error");
  }
}

QString state_header_line() { return QStringLiteral(";Pellam state mark - this file was generated automatically"); }

StateFiles::StateFiles(const QString& folder, const QString& prefix, bool logEnabled)
    : folder_(folder), prefix_(prefix), logEnabled_(logEnabled), file_(folder, prefix) {}

QString StateFiles::state_path(const QString& stage) const { return file_.path_of(stage); }

QString StateFiles::log_path() const { return folder_ + prefix_ + QStringLiteral(".log"); }

void StateFiles::WriteState(const QString& stage, const QString& message) {
  if (!stage.isEmpty() && stage != file_.stage()) {
    wanted_ = stage;
    const QByteArray header = platform::to_ansi(state_header_line() + QStringLiteral("\r\n"));
    if (file_.stage().isEmpty()) {
      file_.start(stage, header);
    } else if (!file_.move_to(stage) && platform::resolve_case(file_.path()).isEmpty()) {
      // The run's file has gone (someone removed it): the stage's file is
      // made anew with its header.
      file_.remake(stage, header);
    }
  }
  if (message.isEmpty()) return;
  // A stage whose file could not be made (the folder was missing, the disk
  // full) is made by the first of its lines that can be written, as an
  // appended line makes a file: without the header.
  if (file_.stage().isEmpty() && !wanted_.isEmpty()) (void)file_.remake(wanted_, QByteArray());
  if (!file_.stage().isEmpty()) (void)file_.append(line_of(message));
}

void StateFiles::WriteStartState(const QString& commandLine) {
  // The start removes every leftover: a second one would carry old lines
  // into this run.
  file_ = common::StateFile(folder_, prefix_);
  wanted_.clear();
  if (!common::trim_blanks(commandLine).isEmpty())
    WriteState(QLatin1String(common::kStartStage), QStringLiteral("launched ok, command_line: ") + commandLine);
  else
    WriteState(QLatin1String(common::kStartStage), QStringLiteral("launched ok, no command_line"));
}

void StateFiles::WriteLog(const QString& message) {
  if (logEnabled_) append_line(log_path(), message);
}

}  // namespace pellam
