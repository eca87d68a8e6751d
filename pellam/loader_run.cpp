// Pellam's run: the load button's steps from the check that there is
// something to load to the link closed and the time the run took.

#include "pellam/loader.h"

#include "common/kx_requests.h"
#include "common/pathnames.h"
#include "common/state_file.h"
#include "common/strings.h"

#include <QTimer>

namespace pellam {

namespace {

int32_t percent(double value) { return common::ClampLong(0, 100, common::round_long(value)); }

const QString kNoStartReplyText = QStringLiteral("playback not started, no reply to the start request");
const QString kStartRefusedText = QStringLiteral("playback not started, the machine refused the start request: ");
constexpr int kLongestQuotedReply = 80;

}  // namespace

void Loader::run() {
  // Between the files of a run, and before or after them, a press is ignored.
  if (inRun_ && !rs_.Running) return;
  view_->show_report(QString());
  view_->show_file_read(QString());
  if (rs_.Running) {
    if (boxes_.confirm(msg(kMsgCancelHangsMachine), msg(kMsgStopLoadingFile))) {
      fail(kLoadCancelled);
      ReportError();
    }
    return;
  }
  // Also when a step throws (the failure is reported where the event loop
  // handed over the press): the next press starts a new run.
  struct RunScope {
    Loader& loader;
    ~RunScope() {
      if (loader.rs_.Running) loader.set_running(false);
      loader.inRun_ = false;
    }
  } scope{*this};
  inRun_ = true;
  run_body();
}

void Loader::run_body() {
  if (!ready_to_load()) return;
  open_link();
  if (!stop_playback()) return;
  if (!load_files()) return;
  close_run();
}

// Something to load, and the operator agrees (unless the run is automatic).
bool Loader::ready_to_load() {
  if (rs_.TotalBytes == 0) {
    if (!options_.AutoStart) {
      boxes_.inform(msg(kMsgInvalidFiles), msg(kMsgLoadingAnImage));
    } else {
      // Nothing to load is a failure, not a load without error.
      rs_.ErrorCode = kInvalidFile;
      ReportError();
    }
    rs_.AbortFlag = true;
    return false;
  }
  if (!options_.AutoStart && !boxes_.confirm(msg(kMsgLoadTakesLong), msg(kMsgLoadingAnImage))) {
    rs_.AbortFlag = true;
    return false;
  }
  return true;
}

void Loader::open_link() {
  // A cancelled or failed earlier run must not end this one's first wait.
  rs_.AbortFlag = false;
  rs_.LogCalls = 0;
  view_->run_started();
  rs_.DoneBytes = 0;
  ResetCounters();
  sleep(100);
  ConnectLink();
  poll_->start();
}

// The machine stops its playback before the first upload; false when it
// does not answer.
bool Loader::stop_playback() {
  send_request(kxproto::write_register(kxproto::kParamPlayback, kxproto::kPlaybackStop, options_.Channel));
  WaitReply(5, QString());
  rs_.TransferActive = false;
  if (rs_.ErrorCode == kNoLoadError) return true;
  ReportError();
  files_->WriteState(QStringLiteral("100"), QStringLiteral("stopped at preamble commands"));
  return false;
}

// Every file in its bank, until one fails or is stopped; false when an
// invalid file ends the program.
bool Loader::load_files() {
  const int count = options_.Files.size();
  for (int i = 0; i < count; ++i) {
    if (i >= static_cast<int>(options_.Banks.size())) break;
    rs_.AbortFlag = false;
    rs_.Running = true;
    show_file_start(i);
    const qint64 bytes = rs_.FileSizes[static_cast<size_t>(i)];
    if (options_.Files[i].isEmpty() || bytes < 1 || bytes > kMaxFileSize) {
      refuse_invalid_file();
      return false;
    }
    pump();
    LoadFile(i);
    set_running(false);
    if (!rs_.AbortFlag && rs_.ErrorCode == kNoLoadError) {
      files_->WriteLog(QStringLiteral(" file loaded OK"));
      files_->WriteState(QString(), QStringLiteral("loaded OK"));
    } else if (rs_.ErrorCode != kNoLoadError) {
      ReportError();
    }
    if (rs_.ErrorCode != kNoLoadError || rs_.AbortFlag) break;
    rs_.DoneBytes += bytes;
  }
  return true;
}

// The progress range of file i, the state file's line and the window's
// file text.
void Loader::show_file_start(int i) {
  const int count = options_.Files.size();
  const double total = static_cast<double>(rs_.TotalBytes);
  const double size = static_cast<double>(rs_.FileSizes[static_cast<size_t>(i)]);
  rs_.ProgressStart = percent(100.0 - (total - rs_.DoneBytes) / total * 100.0);
  rs_.ProgressEnd = percent(100.0 - (total - rs_.DoneBytes - size) / total * 100.0);
  ShowProgress(-2);
  // The file's controls: the load button reads "Stop", the percentage is
  // empty until the progress moves on.
  view_->running_changed(true);
  view_->show_job(msg(kMsgPreparingImage));
  const QString name = options_.Files[i];
  files_->WriteState(QString(), QStringLiteral("loading ") + name + QStringLiteral(" len ") + FormatSize(size));
  QString bare = name;
  common::SplitFolderFile(bare);
  const int bank = options_.Banks[static_cast<size_t>(i)];
  const QString bankText = bank < kxproto::kFirstAuxBank
                               ? msg(kMsgBank) + QLatin1Char(' ') + QString::number(bank)
                               : msg(kMsgAux) + QLatin1Char(' ') + QString::number(bank - kxproto::kFirstAuxBank);
  view_->show_file_text(msg(kMsgFolder) + QLatin1Char(' ') + options_.Folder + QStringLiteral("\r\n") +
                        msg(kMsgLoadingFile) + QStringLiteral(" (") + QString::number(i + 1) + QLatin1Char('/') +
                        QString::number(count) + QStringLiteral("): ") + bare + QStringLiteral("\r\n") +
                        msg(kMsgLength) + QLatin1Char(' ') + QString::number(static_cast<qint64>(size)) +
                        QStringLiteral(" (") + FormatSize(size) + QStringLiteral(")\r\n") + bankText);
}

// A file that is missing, empty or too large ends the run and the program.
void Loader::refuse_invalid_file() {
  if (!(options_.AutoStart && options_.ExitWhenDone)) {
    boxes_.inform(msg(kMsgInvalidFiles), msg(kMsgCannotLoadImage));
    boxes_.inform(msg(kMsgHelp), msg(kMsgProgramTitle));
  }
  rs_.ErrorCode = kInvalidFile;
  ReportError();
  set_running(false);
  poll_->stop();
  Disconnect();
  quitRequested_ = true;
}

// Playback after the load, the command line's commands, the link closed and
// the time the run took.
void Loader::close_run() {
  if (!rs_.AbortFlag && !options_.Files.isEmpty() && options_.PlayAfterLoad) start_playback();
  ExecuteCommands();
  poll_->stop();
  Disconnect();
  if (!options_.ExitWhenDone && !rs_.AbortFlag) boxes_.inform(msg(kMsgLoadingDone), msg(kMsgLoadingDone));
  const qint64 took = rs_.FileStart < 0 ? now() : now() - rs_.FileStart;
  ResetCounters();
  view_->run_ended();
  const qint64 seconds = took / 1000;
  view_->show_report(
      msg(kMsgDoneIn) + QStringLiteral(" - ") +
      QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

// The banks are loaded; a machine that does not answer the start request,
// or refuses it, plays nothing. That is no error of the load, but the
// window, the log and the state file say it, and the load results show it.
void Loader::start_playback() {
  sleep(200);
  send_request(kxproto::write_register(kxproto::kParamPlayback, kxproto::kPlaybackPlay, options_.Channel));
  QString note;
  if (!WaitReply(5, QString())) {
    if (rs_.ErrorCode == kCommunicationError) note = kNoStartReplyText;
  } else if (is_refusal(rs_.MatchedReply)) {
    note = kStartRefusedText + quoted_reply(rs_.MatchedReply);
  }
  if (note.isEmpty()) return;
  view_->show_job(note);
  files_->WriteLog(QLatin1Char(' ') + note);
  files_->WriteState(QString(), QLatin1String(common::kDoneLinePrefix) + QLatin1Char(' ') + note);
}

bool Loader::is_refusal(const QString& reply) { return kxproto::is_refusal(reply); }

QString Loader::quoted_reply(const QString& reply) {
  QString out;
  for (const QChar c : reply.left(kLongestQuotedReply)) {
    out += c.unicode() >= 0x20 && c.unicode() < 0x7F ? c : QLatin1Char('?');
  }
  // A quoted reply must not read as an error line of the state file.
  return out.replace(QLatin1String(common::kErrorLinePrefix), QStringLiteral("ERROR "));
}

void Loader::ShowProgress(int percent) {
  if (percent == rs_.LastPercent) {
    pump();
    return;
  }
  rs_.LastPercent = common::ClampLong(0, 100, percent);
  const float overall = static_cast<float>(rs_.ProgressStart) +
                        static_cast<float>(rs_.ProgressEnd - rs_.ProgressStart) * rs_.LastPercent / 100.0f;
  const int n = common::round_long(overall);
  const int stage = n / 10;
  if (percent < 0 || stage != rs_.LastStage) {
    rs_.LastStage = stage;
    files_->WriteState(QString::number(stage * 10), QString());
  }
  view_->ShowProgress(n);
  pump();
}

void Loader::ReportError() {
  const QString text = error_text(rs_.ErrorCode);
  view_->show_job(text);
  files_->WriteLog(text);
  files_->WriteState(QStringLiteral("100"), text);
}

}  // namespace pellam
