// Pellam's loader: its making, the run clock and the waits on the socket,
// the start-up and the reports; the run, the link and the upload are in
// loader_run.cpp, loader_link.cpp and loader_upload.cpp.

#include "pellam/loader.h"

#include "common/state_file.h"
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

QElapsedTimer& run_clock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock;
}

}  // namespace

QString general_date_text(const QDateTime& moment) {
  const QLocale locale = QLocale::system();
  static const QRegularExpression kZone(QStringLiteral("\\s*\\bt\\b"));
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  timeFormat.remove(kZone);
  return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(moment.time(), timeFormat.trimmed());
}

QString now_text() { return general_date_text(QDateTime::currentDateTime()); }

Loader::Loader(MessageBoxes& boxes, LoaderView* view, LoaderTiming timing)
    : boxes_(boxes), view_(view ? view : &nullView_), timing_(timing) {
  if (timing_.msPerSecond < 1) timing_.msPerSecond = 1;
  run_clock();
  poll_ = std::make_unique<QTimer>();
  poll_->setInterval(10);
  QObject::connect(poll_.get(), &QTimer::timeout, [this] { poll(); });
  files_ = std::make_unique<StateFiles>(QString(), common::kPellamStatePrefix, false);
}

Loader::~Loader() {
  poll_->stop();
  if (socket_) {
    socket_->events = CSocketUnit::Events();
    ignoring_failure([&] { socket_->CloseSck(); });
  }
}

qint64 Loader::now() const { return run_clock().elapsed(); }

void Loader::pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Loader::sleep(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

// Sleeps until a socket event, a timer or `ms` have passed, and handles what
// arrived: the waits cost nothing while the machine is quiet.
void Loader::wait_for_events(int ms) {
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(std::max(ms, 1));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The transfer's wait: sleeps on the socket itself until a reply arrives or
// `ms` have passed, takes the reply at once (which releases the next packet)
// and only then lets the window process its messages, while the machine
// works on that packet.
void Loader::wait_for_reply(int ms) {
  const int handle = socket_module().RawSocketHandle;
  if (handle < 0 || !socket_) {
    wait_for_events(ms);
    return;
  }
  ++rs_.TransferWaits;
  pollfd p{handle, POLLIN, 0};
  if (!look_for_reply(handle) && ::poll(&p, 1, std::max(ms, 0)) <= 0) {
    pump();
    return;
  }
  int taken = 0;
  ignoring_failure([&] { taken = socket_->receive_arrived(); });
  // A socket that is readable without data has closed or failed: its
  // notification comes through the message loop, which then waits as before.
  if (taken > 0) {
    pump();
  } else {
    wait_for_events(ms);
  }
}

// A machine close by answers a packet faster than a sleeping thread wakes
// up, on a virtual machine by tens of microseconds: the wait looks at the
// socket without sleeping for up to kReplyLookMicroseconds, and in between
// gives the processor to any other thread that is ready to run (which may be
// the one that answers). A look that finds nothing lets the next
// kLookPauseWaits waits sleep at once, so a machine that answers slowly
// costs no processor time.
bool Loader::look_for_reply(int handle) {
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

bool Loader::abort_requested() const { return !platform::resolve_case(options_.AbortRequestPath).isEmpty(); }

void Loader::start_up(const QString& commandLine) {
  commandLine_ = commandLine;
  rs_ = LoaderRunState();
  ResetCounters();
  socket_ = std::make_unique<CSocketUnit>();
  socket_->events.DataArrival = [this](int) { DataArrival(); };
  options_ = ParseCommandLine(commandLine);
  derive_file_settings(options_);
  files_ = std::make_unique<StateFiles>(options_.Folder, options_.StatePrefix, options_.LogEnabled);
  files_->WriteLog(QStringLiteral(" Pellam started"));
  files_->WriteStartState(commandLine);
  derive_link_settings(options_);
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

QString Loader::info_line() const {
  QString line = options_.LinkAddress + QLatin1Char(' ');
  if (options_.Channel != 0) line += msg(kMsgChannel) + QLatin1Char(' ') + QString::number(options_.Channel);
  if (options_.PacketLength != kLongestPacket)
    line += QStringLiteral("Packlength: ") + QString::number(options_.PacketLength);
  return line;
}

QString Loader::file_summary() const {
  return msg(kMsgFiles) + QLatin1Char(' ') + QString::number(options_.Files.size()) + QStringLiteral(". ") +
         msg(kMsgOverall) + QLatin1Char(' ') + QString::number(rs_.TotalBytes) + QStringLiteral(" (") +
         FormatSize(static_cast<double>(rs_.TotalBytes)) + QLatin1Char(')');
}

void Loader::finish() {
  if (finished_) return;
  finished_ = true;
  poll_->stop();
  files_->WriteState(QLatin1String(common::kFinalStage), QStringLiteral("finished"));
}

void Loader::ResetCounters() {
  rs_.FileStart = -1;
  rs_.TransferStart = -1;
  rs_.CommandsSent = 0;
  rs_.CommandReplies = 0;
  rs_.PacketsSent = 0;
  rs_.ReplyLines = 0;
}

void Loader::fail(LoadErrorCode code) {
  rs_.ErrorCode = code;
  rs_.AbortFlag = true;
}

void Loader::set_running(bool running) {
  rs_.Running = running;
  view_->running_changed(running);
}

void Loader::ShowLog(const QString& text, int line) {
  rs_.LogCalls = (rs_.LogCalls + 1) % 65536;
  view_->show_log_count(log_count_text());
  if (options_.DebugView) view_->show_debug(text, line);
}

QString Loader::log_count_text() const {
  return rs_.WaitFailures > 1 ? QStringLiteral("%1  err%2").arg(rs_.LogCalls).arg(rs_.WaitFailures)
                              : QString::number(rs_.LogCalls);
}

}  // namespace pellam
