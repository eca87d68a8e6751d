#include "pellam/loader.h"

#include "common/kx_requests.h"
#include "common/pathnames.h"
#include "common/state_file.h"
#include "common/strings.h"
#include "pellam/socket_module.h"
#include "pellam/socket_unit.h"
#include "platform/names.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <poll.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace pellam {

namespace {

QElapsedTimer& RunClock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock;
}

int32_t Percent(double value) { return common::ClampLong(0, 100, common::RoundLong(value)); }

const QString kNoStartReplyText = QStringLiteral("playback not started, no reply to the start request");
const QString kStartRefusedText = QStringLiteral("playback not started, the machine refused the start request: ");
constexpr int kLongestQuotedReply = 80;

// The pending reply text reads a CR as the end of a line ("|"); LF and NUL
// are dropped. One pass, and none that copies when there is nothing to mark.
void mark_line_ends(QString& text) {
  const int n = text.size();
  const QChar* read = text.constData();
  int i = 0;
  while (i < n && read[i] != QLatin1Char('\r') && read[i] != QLatin1Char('\n') && !read[i].isNull()) ++i;
  if (i == n) return;
  QChar* chars = text.data();
  int kept = i;
  for (; i < n; ++i) {
    const QChar c = chars[i];
    if (c == QLatin1Char('\n') || c.isNull()) continue;
    chars[kept++] = c == QLatin1Char('\r') ? QLatin1Char('|') : c;
  }
  text.truncate(kept);
}

// A date and time in the system's general form: its short date and its
// long time (without the zone, which the system's clock texts leave out).
QString GeneralDateText(const QDateTime& moment) {
  const QLocale locale = QLocale::system();
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt\\b"));
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  timeFormat.remove(zone);
  return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(moment.time(), timeFormat.trimmed());
}

QString NowText() { return GeneralDateText(QDateTime::currentDateTime()); }

}  // namespace

Loader::Loader(MessageBoxes& boxes, LoaderView* view, LoaderTiming timing)
    : boxes_(boxes), view_(view ? view : &nullView_), timing_(timing) {
  if (timing_.msPerSecond < 1) timing_.msPerSecond = 1;
  RunClock();
  poll_ = std::make_unique<QTimer>();
  poll_->setInterval(10);
  QObject::connect(poll_.get(), &QTimer::timeout, [this] { Poll(); });
  files_ = std::make_unique<StateFiles>(QString(), QStringLiteral("pellam"), false);
}

Loader::~Loader() {
  poll_->stop();
  if (socket_) {
    socket_->events = CSocketUnit::Events();
    IgnoringFailure([&] { socket_->CloseSck(); });
  }
}

qint64 Loader::Now() const { return RunClock().elapsed(); }

void Loader::Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Loader::Sleep(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

// Sleeps until a socket event, a timer or `ms` have passed, and handles what
// arrived: the waits cost nothing while the machine is quiet.
void Loader::WaitForEvents(int ms) {
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(std::max(ms, 1));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The transfer's wait: sleeps on the socket itself until a reply arrives or
// `ms` have passed, takes the reply at once (which releases the next packet)
// and only then lets the window process its messages, while the machine
// works on that packet.
void Loader::WaitForReply(int ms) {
  const int handle = socket_module().RawSocketHandle;
  if (handle < 0 || !socket_) {
    WaitForEvents(ms);
    return;
  }
  ++rs_.TransferWaits;
  pollfd p{handle, POLLIN, 0};
  if (!LookForReply(handle) && ::poll(&p, 1, std::max(ms, 0)) <= 0) {
    Pump();
    return;
  }
  int taken = 0;
  IgnoringFailure([&] { taken = socket_->ReceiveArrived(); });
  // A socket that is readable without data has closed or failed: its
  // notification comes through the message loop, which then waits as before.
  if (taken > 0) {
    Pump();
  } else {
    WaitForEvents(ms);
  }
}

// A machine close by answers a packet faster than a sleeping thread wakes
// up, on a virtual machine by tens of microseconds: the wait looks at the
// socket without sleeping for up to kReplyLookMicroseconds, and in between
// gives the processor to any other thread that is ready to run (which may be
// the one that answers). A look that finds nothing lets the next
// kLookPauseWaits waits sleep at once, so a machine that answers slowly
// costs no processor time.
bool Loader::LookForReply(int handle) {
  if (rs_.LookPause > 0) {
    --rs_.LookPause;
    return false;
  }
  ++rs_.ReplyLooks;
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kReplyLookMicroseconds);
  pollfd p{handle, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&p, 1, 0);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= until) break;
    sched_yield();
  }
  ++rs_.MissedLooks;
  rs_.LookPause = kLookPauseWaits;
  return false;
}

bool Loader::AbortRequested() const { return !platform::resolve_case(options_.AbortRequestPath).isEmpty(); }

void Loader::StartUp(const QString& commandLine) {
  commandLine_ = commandLine;
  rs_ = LoaderRunState();
  ResetCounters();
  socket_ = std::make_unique<CSocketUnit>();
  socket_->events.DataArrival = [this](int) { DataArrival(); };
  options_ = ParseCommandLine(commandLine);
  DeriveFileSettings(options_);
  files_ = std::make_unique<StateFiles>(options_.Folder, options_.StatePrefix, options_.LogEnabled);
  files_->WriteLog(QStringLiteral(" Pellam started"));
  files_->WriteStartState(commandLine);
  DeriveLinkSettings(options_);
  rs_.TotalBytes = 0;
  rs_.FileSizes.clear();
  for (const QString& name : options_.Files) {
    const QString path = platform::resolve_case(options_.Folder + name);
    const QFileInfo info(path);
    const qint64 size = !path.isEmpty() && info.isFile() ? info.size() : 0;
    rs_.FileSizes.push_back(size);
    rs_.TotalBytes += size;
  }
}

QString Loader::InfoLine() const {
  QString line = options_.LinkAddress + QLatin1Char(' ');
  if (options_.Channel != 0) line += Msg(33) + QLatin1Char(' ') + QString::number(options_.Channel);
  if (options_.PacketLength != kLongestPacket) line += QStringLiteral("Packlength: ") + QString::number(options_.PacketLength);
  return line;
}

QString Loader::FileSummary() const {
  return Msg(34) + QLatin1Char(' ') + QString::number(options_.Files.size()) + QStringLiteral(". ") + Msg(35) +
         QLatin1Char(' ') + QString::number(rs_.TotalBytes) + QStringLiteral(" (") +
         FormatSize(static_cast<double>(rs_.TotalBytes)) + QLatin1Char(')');
}

void Loader::Finish() {
  if (finished_) return;
  finished_ = true;
  poll_->stop();
  files_->WriteState(QStringLiteral("end"), QStringLiteral("finished"));
}

void Loader::ResetCounters() {
  rs_.FileStart = -1;
  rs_.TransferStart = -1;
  rs_.CommandsSent = 0;
  rs_.CommandReplies = 0;
  rs_.PacketsSent = 0;
  rs_.ReplyLines = 0;
}

void Loader::Fail(int32_t code) {
  rs_.ErrorCode = code;
  rs_.AbortFlag = true;
}

void Loader::SetRunning(bool running) {
  rs_.Running = running;
  view_->RunningChanged(running);
}

void Loader::ShowLog(const QString& text, int line) {
  rs_.LogCalls = (rs_.LogCalls + 1) % 65536;
  view_->ShowLogCount(LogCountText());
  if (options_.DebugView) view_->ShowDebug(text, line);
}

QString Loader::LogCountText() const {
  return rs_.WaitFailures > 1 ? QStringLiteral("%1  err%2").arg(rs_.LogCalls).arg(rs_.WaitFailures)
                              : QString::number(rs_.LogCalls);
}

// ---- the run ---------------------------------------------------------------

void Loader::Run() {
  // Between the files of a run, and before or after them, a press is ignored.
  if (inRun_ && !rs_.Running) return;
  view_->ShowReport(QString());
  view_->ShowFileRead(QString());
  if (rs_.Running) {
    if (boxes_.Confirm(Msg(9), Msg(8))) {
      Fail(kLoadCancelled);
      ReportError();
    }
    return;
  }
  // Also when a step throws (the failure is reported where the event loop
  // handed over the press): the next press starts a new run.
  struct RunScope {
    Loader& loader;
    ~RunScope() {
      if (loader.rs_.Running) loader.SetRunning(false);
      loader.inRun_ = false;
    }
  } scope{*this};
  inRun_ = true;
  RunBody();
}

void Loader::RunBody() {
  if (!ReadyToLoad()) return;
  OpenLink();
  if (!StopPlayback()) return;
  if (!LoadFiles()) return;
  CloseRun();
}

// Something to load, and the operator agrees (unless the run is automatic).
bool Loader::ReadyToLoad() {
  if (rs_.TotalBytes == 0) {
    if (!options_.AutoStart) {
      boxes_.Inform(Msg(26), Msg(15));
    } else {
      // Nothing to load is a failure, not a load without error.
      rs_.ErrorCode = kInvalidFile;
      ReportError();
    }
    rs_.AbortFlag = true;
    return false;
  }
  if (!options_.AutoStart && !boxes_.Confirm(Msg(23), Msg(15))) {
    rs_.AbortFlag = true;
    return false;
  }
  return true;
}

void Loader::OpenLink() {
  // A cancelled or failed earlier run must not end this one's first wait.
  rs_.AbortFlag = false;
  rs_.LogCalls = 0;
  view_->RunStarted();
  rs_.DoneBytes = 0;
  ResetCounters();
  Sleep(100);
  ConnectLink();
  poll_->start();
}

// The machine stops its playback before the first upload; false when it
// does not answer.
bool Loader::StopPlayback() {
  SendRequest(kxproto::write_register(kxproto::kParamPlayback, kxproto::kPlaybackStop, options_.Channel));
  WaitReply(5, QString());
  rs_.TransferActive = false;
  if (rs_.ErrorCode == kNoLoadError) return true;
  ReportError();
  files_->WriteState(QStringLiteral("100"), QStringLiteral("stopped at preamble commands"));
  return false;
}

// Every file in its bank, until one fails or is stopped; false when an
// invalid file ends the program.
bool Loader::LoadFiles() {
  const int count = options_.Files.size();
  for (int i = 0; i < count; ++i) {
    if (i >= static_cast<int>(options_.Banks.size())) break;
    rs_.AbortFlag = false;
    rs_.Running = true;
    ShowFileStart(i);
    const qint64 bytes = rs_.FileSizes[static_cast<size_t>(i)];
    if (options_.Files[i].isEmpty() || bytes < 1 || bytes > kMaxFileSize) {
      RefuseInvalidFile();
      return false;
    }
    Pump();
    LoadFile(i);
    SetRunning(false);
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
void Loader::ShowFileStart(int i) {
  const int count = options_.Files.size();
  const double total = static_cast<double>(rs_.TotalBytes);
  const double size = static_cast<double>(rs_.FileSizes[static_cast<size_t>(i)]);
  rs_.ProgressStart = Percent(100.0 - (total - rs_.DoneBytes) / total * 100.0);
  rs_.ProgressEnd = Percent(100.0 - (total - rs_.DoneBytes - size) / total * 100.0);
  ShowProgress(-2);
  // The file's controls: the load button reads "Stop", the percentage is
  // empty until the progress moves on.
  view_->RunningChanged(true);
  view_->ShowJob(Msg(1));
  const QString name = options_.Files[i];
  files_->WriteState(QString(), QStringLiteral("loading ") + name + QStringLiteral(" len ") + FormatSize(size));
  QString bare = name;
  common::SplitFolderFile(bare);
  const int bank = options_.Banks[static_cast<size_t>(i)];
  const QString bankText = bank < kxproto::kFirstAuxBank
                               ? Msg(39) + QLatin1Char(' ') + QString::number(bank)
                               : Msg(40) + QLatin1Char(' ') + QString::number(bank - kxproto::kFirstAuxBank);
  view_->ShowFileText(Msg(36) + QLatin1Char(' ') + options_.Folder + QStringLiteral("\r\n") + Msg(37) +
                      QStringLiteral(" (") + QString::number(i + 1) + QLatin1Char('/') + QString::number(count) +
                      QStringLiteral("): ") + bare + QStringLiteral("\r\n") + Msg(38) + QLatin1Char(' ') +
                      QString::number(static_cast<qint64>(size)) + QStringLiteral(" (") + FormatSize(size) +
                      QStringLiteral(")\r\n") + bankText);
}

// A file that is missing, empty or too large ends the run and the program.
void Loader::RefuseInvalidFile() {
  if (!(options_.AutoStart && options_.ExitWhenDone)) {
    boxes_.Inform(Msg(26), Msg(17));
    boxes_.Inform(Msg(20), Msg(29));
  }
  rs_.ErrorCode = kInvalidFile;
  ReportError();
  SetRunning(false);
  poll_->stop();
  Disconnect();
  quitRequested_ = true;
}

// Playback after the load, the command line's commands, the link closed and
// the time the run took.
void Loader::CloseRun() {
  if (!rs_.AbortFlag && !options_.Files.isEmpty() && options_.PlayAfterLoad) StartPlayback();
  ExecuteCommands();
  poll_->stop();
  Disconnect();
  if (!options_.ExitWhenDone && !rs_.AbortFlag) boxes_.Inform(Msg(24), Msg(24));
  const qint64 took = rs_.FileStart < 0 ? Now() : Now() - rs_.FileStart;
  ResetCounters();
  view_->RunEnded();
  const qint64 seconds = took / 1000;
  view_->ShowReport(Msg(27) + QStringLiteral(" - ") + QStringLiteral("%1:%2")
                                                          .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                                                          .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

// The banks are loaded; a machine that does not answer the start request,
// or refuses it, plays nothing. That is no error of the load, but the
// window, the log and the state file say it, and the load results show it.
void Loader::StartPlayback() {
  Sleep(200);
  SendRequest(kxproto::write_register(kxproto::kParamPlayback, kxproto::kPlaybackPlay, options_.Channel));
  QString note;
  if (!WaitReply(5, QString())) {
    if (rs_.ErrorCode == kCommunicationError) note = kNoStartReplyText;
  } else if (IsRefusal(rs_.MatchedReply)) {
    note = kStartRefusedText + QuotedReply(rs_.MatchedReply);
  }
  if (note.isEmpty()) return;
  view_->ShowJob(note);
  files_->WriteLog(QLatin1Char(' ') + note);
  files_->WriteState(QString(), QLatin1String(common::kDoneLinePrefix) + QLatin1Char(' ') + note);
}

bool Loader::IsRefusal(const QString& reply) { return kxproto::is_refusal(reply); }

QString Loader::QuotedReply(const QString& reply) {
  QString out;
  for (const QChar c : reply.left(kLongestQuotedReply)) {
    out += c.unicode() >= 0x20 && c.unicode() < 0x7F ? c : QLatin1Char('?');
  }
  // A quoted reply must not read as an error line of the state file.
  return out.replace(QLatin1String(common::kErrorLinePrefix), QStringLiteral("ERROR "));
}

void Loader::ShowProgress(int percent) {
  if (percent == rs_.LastPercent) {
    Pump();
    return;
  }
  rs_.LastPercent = common::ClampLong(0, 100, percent);
  const float overall = static_cast<float>(rs_.ProgressStart) +
                        static_cast<float>(rs_.ProgressEnd - rs_.ProgressStart) * rs_.LastPercent / 100.0f;
  const int n = common::RoundLong(overall);
  const int stage = n / 10;
  if (percent < 0 || stage != rs_.LastStage) {
    rs_.LastStage = stage;
    files_->WriteState(QString::number(stage * 10), QString());
  }
  view_->ShowProgress(n);
  Pump();
}

void Loader::ReportError() {
  const QString text = ErrorText(rs_.ErrorCode);
  view_->ShowJob(text);
  files_->WriteLog(text);
  files_->WriteState(QStringLiteral("100"), text);
}

// ---- the link and the text protocol -----------------------------------------

void Loader::ConnectLink() {
  rs_.ErrorCode = kNoLoadError;
  rs_.PendingText.clear();
  rs_.LastLine.clear();
  rs_.ReceiveBuffer.clear();
  IgnoringFailure([&] { socket_->CloseSck(); });
  QString port = options_.LinkAddress;
  QString host;
  common::TakeToken(port, host, QStringLiteral(":"));
  int number = 0;
  QString description;
  bool raised = false;
  try {
    socket_->SetRemotePort(static_cast<int>(common::LeadingNumber(port)));
    socket_->SetRemoteHost(host);
    socket_->SetLocalPort(0);
    if (options_.UseTcp) {
      socket_->SetProtocol(sckTCPProtocol);
      socket_->Connect(host, port);
    } else {
      socket_->SetProtocol(sckUDPProtocol);
      socket_->Bind(port);
    }
  } catch (const SocketError& e) {
    raised = true;
    number = e.number();
    description = e.description();
  } catch (const std::exception& e) {
    raised = true;
    description = QString::fromLocal8Bit(e.what());
  }
  rs_.ErrorCode = kSocketError;
  if (!raised) {
    const qint64 until = Now() + 1000;
    for (;;) {
      if (socket_->State() == sckConnected) {
        rs_.ErrorCode = kNoLoadError;
        return;
      }
      if (Now() >= until) break;
      WaitForEvents(static_cast<int>(std::min<qint64>(until - Now(), 10)));
    }
  }
  if (!(options_.AutoStart && options_.ExitWhenDone)) {
    boxes_.Inform(Msg(5) + QStringLiteral(" - ") + host + QLatin1Char(':') + port +
                      (options_.UseTcp ? QStringLiteral(" TCP") : QStringLiteral(" UDP")) + QStringLiteral(" - ") +
                      QString::number(number) + QStringLiteral(" - ") + description,
                  Msg(4));
  }
}

void Loader::Disconnect() {
  if (socket_) IgnoringFailure([&] { socket_->CloseSck(); });
}

void Loader::SendStrMV5(const QString& request) {
  ShowLog(QStringLiteral("(sent) ") + request, 1);
  ShowLog(QStringLiteral("(sent ") + QString::number(request.size()) + QStringLiteral(") ") + HexDump(request), 2);
  files_->WriteLog(QStringLiteral("(sent") + QString::number(request.size()) + QStringLiteral(") ") +
                   HexDump(request.left(16)));
  IgnoringFailure([&] { socket_->SendData(Variant(request)); });
}

void Loader::DataArrival() {
  QString text;
  IgnoringFailure([&] { socket_->GetData(text); });
  if (rs_.ReceiveBuffer.isEmpty()) {
    rs_.ReceiveBuffer.swap(text);
  } else {
    rs_.ReceiveBuffer += text;
  }
  ParseReplies();
}

void Loader::Poll() {
  if (rs_.ReceiveBuffer.isEmpty() && socket_) {
    QString text;
    // With nothing buffered there is nothing to take (the transfer loop
    // polls once per pass).
    IgnoringFailure([&] {
      if (socket_->State() == sckConnected && socket_->BytesReceived() > 0) socket_->GetData(text);
    });
    rs_.ReceiveBuffer = text;
  }
  ParseReplies();
}

void Loader::ParseReplies() {
  if (parsing_) return;
  // Nothing received and nothing pending: no line to take (the transfer loop
  // polls once per pass).
  if (rs_.ReceiveBuffer.isEmpty() && rs_.PendingText.isEmpty()) return;
  parsing_ = true;
  if (rs_.PendingText.isEmpty()) {
    rs_.PendingText.swap(rs_.ReceiveBuffer);
  } else {
    rs_.PendingText += rs_.ReceiveBuffer;
  }
  rs_.ReceiveBuffer.clear();
  QString& pending = rs_.PendingText;
  mark_line_ends(pending);
  const int bar = pending.indexOf(QLatin1Char('|'));
  // Outside a transfer a line waits until the one before it was taken.
  if (bar >= 0 && (rs_.TransferActive || rs_.LastLine.isEmpty())) {
    rs_.LastLine = common::TrimBlanks(pending.left(bar));
    pending.remove(0, bar + 1);
    if (!rs_.LastLine.isEmpty()) {
      ++rs_.ReplyLines;
      if (rs_.TransferActive && rs_.PacketIndex <= rs_.PacketCount) {
        pending.clear();
        ReleaseNext();
      }
    }
  }
  parsing_ = false;
}

void Loader::ReleaseNext() {
  // No event processing here: the transfer loop does it, so releases never nest.
  // A packet that did not go out shows as the stalled transfer it leaves.
  (void)SendPacket(PacketAt(rs_.PacketIndex), PacketSize());
  rs_.LastSend = Now();
  ++rs_.PacketIndex;
  ++rs_.PacketsSent;
}

bool Loader::WaitReply(int seconds, const QString& prefix) {
  rs_.MatchedReply.clear();
  // The deadline is a whole second of the clock; the wait fails once the
  // clock's second is past it.
  const qint64 second = timing_.msPerSecond;
  const qint64 deadline = Now() / second + (seconds > 0 ? seconds : 10);
  const QString deadlineText = GeneralDateText(QDateTime::currentDateTime().addMSecs(deadline * second - Now()));
  for (;;) {
    if (Now() / second > deadline) break;
    view_->ShowOsInfo(QStringLiteral("e: ") + NowText() + QStringLiteral("  ") + deadlineText +
                      QStringLiteral("  ") + prefix);
    Pump();
    if (rs_.LastLine.isEmpty() && !rs_.PendingText.isEmpty()) ParseReplies();
    bool lineWaiting = false;
    if (!rs_.LastLine.isEmpty()) {
      if (prefix.isEmpty() || rs_.LastLine.startsWith(prefix)) {
        rs_.MatchedReply = common::TrimBlanks(rs_.LastLine);
        rs_.LastLine.clear();
        files_->WriteLog(rs_.MatchedReply);
        return true;
      }
      rs_.LastLine.clear();
      lineWaiting = rs_.PendingText.contains(QLatin1Char('|'));
    }
    // Every turn looks for a stop, also while lines that do not match keep
    // the wait busy.
    if (!rs_.AbortFlag && AbortRequested()) Fail(kLoadCancelled);
    if (rs_.AbortFlag) break;
    if (!lineWaiting) WaitForEvents(static_cast<int>(std::min<qint64>((deadline + 1) * second - Now(), 100)));
  }
  ++rs_.WaitFailures;
  // A stop keeps its own code: the wait ended because of it.
  Fail(rs_.ErrorCode == kLoadCancelled ? kLoadCancelled : kCommunicationError);
  return false;
}

QString Loader::CommandRequest(const LoaderCommand& c) {
  using namespace kxproto;  // NOLINT(google-build-using-namespace): the protocol's words
  const QString n = c.Name;
  if (n == QLatin1String("stop")) return write_register(kParamPlayback, kPlaybackStop);
  if (n == QLatin1String("start")) return write_register(kParamPlayback, kPlaybackPlay);
  if (n == QLatin1String("resume")) return write_register(kParamPlayback, kPlaybackResume);
  if (n == QLatin1String("pause")) return write_register(kParamPlayback, kPlaybackPause);
  if (n == QLatin1String("limit1")) return write_register(kParamPlaybackLimit1, c.Operand);
  if (n == QLatin1String("limit2")) return write_register(kParamPlaybackLimit2, c.Operand);
  if (n == QLatin1String("prog")) return write_register(kParamProgramNow, c.Operand);
  if (n == QLatin1String("planprog")) return write_register(kParamProgramNext, c.Operand);
  return QString();
}

void Loader::ExecuteCommands() {
  for (const LoaderCommand& command : options_.Commands) {
    const QString request = CommandRequest(command);
    if (request.isEmpty()) continue;  // an unknown name sends nothing
    SendRequest(request + QLatin1Char(',') + QString::number(options_.Channel));
    WaitReply(5, QString());
  }
}

QString Loader::HexDump(const QString& text) {
  QString out;
  for (QChar c : text) out += QStringLiteral("%1 ").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
  return out;
}

// ---- the upload --------------------------------------------------------------

void Loader::WritePacketHeader(char* packet, int length, int sequence) {
  packet[0] = static_cast<char>((sequence / 256) % 256);
  packet[1] = static_cast<char>(sequence % 256);
  packet[2] = static_cast<char>(((length + 2) / 256) % 256);
  packet[3] = static_cast<char>((length + 2) % 256);
}

QByteArray Loader::BuildPacket(const char* data, int length, int sequence) {
  QByteArray packet(length + 6, '\0');
  WritePacketHeader(packet.data(), length, sequence);
  if (length > 0) std::memcpy(packet.data() + 4, data, static_cast<size_t>(length));
  return packet;
}

int Loader::AckTimeoutSeconds(qint64 size) { return static_cast<int>(2 * (size / 262144) + 20); }

QString Loader::UploadCommand(int bank, int channel, qint64 size) {
  if (bank >= kxproto::kFirstAuxBank) {
    return kxproto::upload_request(kxproto::kUploadAuxWord, size, bank - kxproto::kFirstAuxBank);
  }
  QString text = kxproto::upload_request(kxproto::kUploadImageWord, size, bank);
  if (channel != 0) text += QLatin1Char(',') + QString::number(channel);
  return text;
}

void Loader::PreparePackets(qint64 size) {
  rs_.PacketCount = static_cast<int32_t>(size / options_.PacketLength);
  rs_.RemainderLength = static_cast<int32_t>(size % options_.PacketLength);
  rs_.PacketBlock = platform::BulkBytes();  // the last file's block goes first
  rs_.PacketBlock = platform::BulkBytes(static_cast<size_t>(rs_.PacketCount) * static_cast<size_t>(PacketSize()));
  rs_.RemainderPacket.clear();
}

// Each packet is read into its place in the block, which is new and zero:
// a read that leaves bytes out leaves zeros, never stale memory, and the
// two bytes after the data stay zero.
bool Loader::ReadPackets(const QString& path) {
  QFile file(path);
  const bool open = !path.isEmpty() && file.open(QIODevice::ReadOnly);
  bool whole = open;
  const int length = options_.PacketLength;
  for (int k = 1; k <= rs_.PacketCount; ++k) {
    char* packet = PacketAt(k);
    WritePacketHeader(packet, length, k % 65536);
    if (open && file.read(packet + 4, length) != length) whole = false;
    view_->ShowFileRead(QString::number(k) + QStringLiteral(" / ") + QString::number(rs_.PacketCount));
    if (k % 32 == 31) Pump();
  }
  if (rs_.RemainderLength > 0) {
    QByteArray buffer(rs_.RemainderLength, '\0');
    if (open && file.read(buffer.data(), rs_.RemainderLength) != rs_.RemainderLength) whole = false;
    rs_.RemainderPacket = BuildPacket(buffer.constData(), rs_.RemainderLength, (rs_.PacketCount + 1) % 65536);
  }
  return whole;
}

bool Loader::SendPacket(const char* packet, int size) {
  if (options_.DebugView) {
    QString text = QStringLiteral("(sent ") + QString::number(size) + QStringLiteral(") ");
    for (int i = 0; i < size && i < 100; ++i)
      text += QString::number(static_cast<unsigned char>(packet[i]), 16).toUpper() + QLatin1Char(' ');
    ShowLog(text, 2);
    files_->WriteLog(text);
  }
  // The whole packet goes out: what a full socket does not take at once is
  // sent as soon as it has room, for at most 10 s (a part alone would stall
  // the machine). False when it did not go out whole; the caller goes on, and
  // the missing reply ends the file. The clock is read only when a packet
  // does not go out in one call.
  qint64 deadline = -1;
  int done = 0;
  while (done < size) {
    int sent = 0;
    const int result = socket_module().SendRaw(packet + done, size - done, &sent);
    if (result != 0 && result != kWsaEwouldblock) return false;
    done += sent;
    if (done >= size) break;
    if (deadline < 0) deadline = Now() + Seconds(10);
    const qint64 left = deadline - Now();
    if (left <= 0 || socket_module().RawSocketHandle < 0) return false;
    pollfd p{socket_module().RawSocketHandle, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<qint64>(left, 100)));
  }
  return true;
}

void Loader::TransferCheck() {
  rs_.LastCheck = Now();
  Sleep(1);
  rs_.CheckCountdown = 100;
  ShowProgress(common::RoundLong(static_cast<double>(rs_.PacketIndex) / rs_.PacketCount * 100.0));
  if (AbortRequested()) Fail(kLoadCancelled);
  const QDateTime lastSend = QDateTime::currentDateTime().addMSecs(rs_.LastSend - Now());
  view_->ShowOsInfo(QStringLiteral("c: ") + NowText() + QStringLiteral("  ") + GeneralDateText(lastSend) +
                    QStringLiteral("  ") + QString::number(rs_.PacketIndex));
  if (Now() - rs_.LastSend >= Seconds(10)) Fail(kSendFailed);
}

void Loader::LoadFile(int index) {
  if (rs_.AbortFlag) return;
  const qint64 size = rs_.FileSizes[static_cast<size_t>(index)];
  const int bank = options_.Banks[static_cast<size_t>(index)];
  ResetCounters();
  rs_.FileStart = Now();
  rs_.PendingText.clear();
  rs_.LastLine.clear();
  rs_.ReceiveBuffer.clear();
  view_->ShowJob(Msg(6));
  Pump();
  rs_.TransferActive = false;

  SendRequest(QLatin1String(kxproto::kProbeText));
  ++rs_.CommandsSent;
  WaitReply(0, QString());
  ++rs_.CommandReplies;
  if (rs_.AbortFlag) return;

  SendRequest(UploadCommand(bank, options_.Channel, size));
  ++rs_.CommandsSent;
  view_->ShowFileReadLine(true);
  PreparePackets(size);
  // A file that gives fewer bytes than it had at the start (changed or gone
  // since) goes out at the size announced, the missing bytes zero, and ends
  // as an invalid file: the bank does not hold it.
  const bool whole = ReadPackets(platform::resolve_case(options_.Folder + options_.Files[index]));
  const QString prefix = kxproto::reply_prefix(
      QLatin1String(bank < kxproto::kFirstAuxBank ? kxproto::kUploadImageWord : kxproto::kUploadAuxWord));
  WaitReply(AckTimeoutSeconds(size), prefix);
  ++rs_.CommandReplies;
  if (kxproto::is_upload_error(rs_.MatchedReply)) {
    Fail(kFlashError);
    return;
  }
  if (rs_.AbortFlag) return;

  ShowProgress(0);
  view_->ShowJob(Msg(2));
  Pump();
  view_->ShowPacketLabel(QStringLiteral("maxpacket: ") + QString::number(rs_.PacketCount, 16).toUpper());
  rs_.PendingText.clear();
  rs_.LastLine.clear();
  rs_.ReceiveBuffer.clear();
  rs_.TransferStart = Now();
  rs_.LastCheck = rs_.TransferStart;
  rs_.CheckCountdown = 500;
  if (rs_.PacketCount > 0) {
    rs_.PacketIndex = 1;
    ShowProgress(common::RoundLong(100.0 / rs_.PacketCount));
    rs_.TransferActive = true;
    ReleaseNext();
    // Each reply releases the next packet as it arrives; between replies
    // the loop sleeps on the socket (at most 10 ms, then the window's
    // messages and the poll timer have their turn).
    while (rs_.PacketIndex <= rs_.PacketCount) {
      Poll();
      WaitForReply(10);
      if (rs_.Is64BitSystem) {
        if (Now() - rs_.LastCheck >= Seconds(1)) rs_.CheckCountdown = 0;
      } else {
        --rs_.CheckCountdown;
      }
      if (rs_.CheckCountdown < 1) TransferCheck();
      if (rs_.AbortFlag) break;
    }
  }
  rs_.TransferActive = false;
  view_->ShowFileReadLine(false);
  if (rs_.AbortFlag) return;
  ShowProgress(100);
  if (rs_.RemainderLength > 0) {
    // One that does not go out leaves its reply missing.
    (void)SendPacket(rs_.RemainderPacket.constData(), rs_.RemainderPacket.size());
    ++rs_.PacketsSent;
    WaitReply(0, QString());
    ++rs_.ReplyLines;
  }
  WaitReply(10, prefix);
  ++rs_.CommandReplies;
  if (rs_.AbortFlag) return;
  // A flash error reported at the end is a failed load.
  if (kxproto::is_upload_error(rs_.MatchedReply)) {
    Fail(kFlashError);
  } else if (!whole) {
    Fail(kInvalidFile);
  }
}

QString Loader::FormatSize(double v) {
  const QLocale locale = QLocale::system();
  if (v < 10240) return QString::number(static_cast<qint64>(v));
  if (v < 102400) return locale.toString(v / 1024, 'f', 1) + QStringLiteral(" KB");
  if (v < 1024000) return QString::number(static_cast<qint64>(std::nearbyint(v)) / 1024) + QStringLiteral(" KB");
  if (v < 1048576) return locale.toString(v / 1048576, 'f', 3) + QStringLiteral(" MB");
  if (v < 10485760) return locale.toString(v / 1048576, 'f', 2) + QStringLiteral(" MB");
  if (v < 104857600) return locale.toString(v / 1048576, 'f', 1) + QStringLiteral(" MB");
  if (v < 1048576000) return locale.toString(v / 1048576, 'f', 0) + QStringLiteral(" MB");
  return locale.toString(v / 1073741824, 'f', 2) + QStringLiteral(" GB");
}

}  // namespace pellam
