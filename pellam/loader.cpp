// Pellam's loader: its making, the run clock and the waits on the socket,
// the start-up and the reports; the run, the link and the upload are in
// loader_run.cpp, loader_link.cpp and loader_upload.cpp.

#include "pellam/loader.h"

#include "pellam/socket_module.h"
#include "pellam/socket_unit.h"
#include "platform/names.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

}  // namespace

QString GeneralDateText(const QDateTime& moment) {
  const QLocale locale = QLocale::system();
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt\\b"));
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  timeFormat.remove(zone);
  return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(moment.time(), timeFormat.trimmed());
}

QString NowText() { return GeneralDateText(QDateTime::currentDateTime()); }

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

void Loader::Fail(LoadErrorCode code) {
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

}  // namespace pellam
