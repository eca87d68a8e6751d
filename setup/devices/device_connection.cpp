/*
 * Drives one TCP link to a device and turns the received bytes into reply lines. The socket's
 * events reach read_arrived only while the message loop runs, so the waits call pump_until, which
 * keeps that loop turning while the caller is blocked. read_arrived fills one of two collectors,
 * chosen by rule_, and has_line and take_line read from the same one. A request goes out through
 * send, which first drops older text so that an earlier reply is not taken for the new one.
 * Connects and waits leave their outcome in status_ and lastReply_, and aborted_ cuts them short.
 */
#include "setup/devices/device_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include "common/strings.h"
#include "setup/devices/device_commands.h"

namespace devices {

namespace {

const int kDefaultWaitSeconds = 2;

bool host_name_character(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_') ||
         c == QLatin1Char('.');
}

}  // namespace

// One timer serves all callers and starts at the first call, so the readings of different
// connections can be compared.
WaitClock steady_wait_clock() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return [] { return timer.elapsed(); };
}

// The address test comes first because an IPv6 text such as "::1" parses and must be refused for
// its protocol. A text that does not parse is judged as a host name by its characters.
bool usable_host(const QString& host) {
  if (host.isEmpty() || host.size() > 253) return false;
  QHostAddress address;
  if (address.setAddress(host)) return address.protocol() == QAbstractSocket::IPv4Protocol;
  for (const QChar c : host) {
    if (!host_name_character(c)) return false;
  }
  return true;
}

DeviceConnection::DeviceConnection(QObject* parent, ReplyRule rule)
    : QObject(parent), socket_(new QTcpSocket(this)), rule_(rule), clock_(steady_wait_clock()) {
  socket_->setObjectName(QStringLiteral("Winsock1"));
  connect(socket_, &QTcpSocket::readyRead, this, &DeviceConnection::read_arrived);
  if (rule_ == ReplyRule::kWizardLines) lineTimer_.setObjectName(QStringLiteral("Timer1"));
  lineTimer_.setInterval(kLineTimerMs);
  connect(&lineTimer_, &QTimer::timeout, this, [this] { wizardLines_.split(); });
}

// The socket is a child object and is deleted only after the members are gone, so it is shut down
// here while the collectors still exist.
DeviceConnection::~DeviceConnection() { socket_->abort(); }

bool DeviceConnection::open(const QString& host, int port) {
  // The old link and its text go before the arguments are checked, so a refused host also leaves
  // the object closed and empty.
  socket_->abort();
  lineTimer_.stop();
  forget_received();
  opened_ = false;
  if (!usable_host(host) || port < 1 || port > 65535) return false;
  opened_ = true;
  socket_->connectToHost(host, static_cast<quint16>(port));
  return true;
}

bool DeviceConnection::connect_to(const QString& host, int port, int tries) {
  status_ = LinkStatusCode::kOk;
  lastReply_.clear();
  if (!aborted_ && open(host, port)) {
    // 20 tries make 1000 ms. pump_until tests before it looks at its deadline, so a budget of 0
    // still gets one test.
    const int budget = (tries < 0 ? 0 : tries) * kConnectPollMs;
    pump_until([this] { return is_connected() || has_failed(); }, budget);
    if (is_connected()) {
      if (rule_ == ReplyRule::kWizardLines) lineTimer_.start();
      return true;
    }
  }
  // Also ends an attempt still under way when the budget ran out.
  close();
  status_ = LinkStatusCode::kNoConnection;
  return false;
}

bool DeviceConnection::is_connected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

// A socket never opened is unconnected too; opened_ tells that state from a failed attempt.
bool DeviceConnection::has_failed() const { return opened_ && socket_->state() == QAbstractSocket::UnconnectedState; }

void DeviceConnection::close() {
  // abort discards the write buffer, so a last command is pushed out first.
  if (is_connected()) socket_->flush();
  socket_->abort();
  lineTimer_.stop();
  opened_ = false;
}

bool DeviceConnection::has_line() const {
  return rule_ == ReplyRule::kWizardLines ? wizardLines_.has_line() : replies_.has_line();
}

QString DeviceConnection::take_line() {
  return rule_ == ReplyRule::kWizardLines ? wizardLines_.take_line() : replies_.take_line();
}

void DeviceConnection::forget_received() {
  replies_.clear();
  wizardLines_.clear();
}

bool DeviceConnection::send(const QByteArray& bytes) {
  if (!is_connected()) return false;
  // The forgetting must come before the write, or the reply to this request could be dropped with
  // the old ones.
  switch (rule_) {
    case ReplyRule::kLineEnds: replies_.drop_lines(); break;
    case ReplyRule::kFirstReply: replies_.clear(); break;
    case ReplyRule::kWizardLines: wizardLines_.before_request(); break;
  }
  if (socket_->write(bytes) != bytes.size()) return false;
  socket_->flush();
  return true;
}

bool DeviceConnection::send_command(const QString& command) { return send(frame(command)); }

bool DeviceConnection::wait_reply(int seconds, const QString& prefix) {
  return wait_for_line(seconds, [&prefix](const QString& line) { return prefix.isEmpty() || line.startsWith(prefix); });
}

// With the clock at 10900 ms and 2 seconds asked, the deadline is second 12 and the wait gives up
// at 13000 ms, after 2.1 seconds. Begun at 10000 ms it would last 3 seconds.
bool DeviceConnection::wait_for_line(int seconds, const std::function<bool(const QString& line)>& accept) {
  lastReply_.clear();
  // Whole seconds: the wait ends once the second after the deadline's has begun.
  const qint64 deadline = clock_() / 1000 + (seconds <= 0 ? kDefaultWaitSeconds : seconds);
  // A counter and not a flag, because a handler run by the message loop may start a wait inside
  // this one, and its end must not clear waiting() for the outer one.
  ++waitDepth_;
  bool accepted = false;
  while (!accepted) {
    // Collected lines are tried before the abort and the deadline are looked at, so a reply
    // already there still counts.
    while (has_line() && !accepted) {
      const QString line = take_line();
      if (accept(line)) {
        lastReply_ = common::trim_blanks(line);
        accepted = true;
      }
    }
    if (accepted || aborted_ || clock_() / 1000 > deadline) break;
    // A connection that is gone leaves the wait to its deadline, as one
    // that stays silent: the outcome is the same.
    if (rule_ == ReplyRule::kWizardLines && !is_connected()) wizardLines_.split();
    pump_until([this] { return has_line(); }, 2);
  }
  --waitDepth_;
  if (!accepted) status_ = LinkStatusCode::kNoReply;
  QCoreApplication::processEvents();
  return accepted;
}

QString DeviceConnection::query(const QString& command, const QString& prefix, int seconds) {
  // Reset first, so that a kNoReply found afterwards belongs to this query.
  status_ = LinkStatusCode::kOk;
  send_command(command);
  if (!wait_reply(seconds, prefix)) return QString();
  return after_prefix(lastReply_, prefix);
}

void DeviceConnection::abort_waits() { aborted_ = true; }

bool DeviceConnection::pump_until(const std::function<bool()>& done, int ms) {
  const qint64 deadline = clock_() + ms;
  while (true) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Tested before the deadline, so a condition met in the last round still counts as met.
    if (done()) return true;
    if (aborted_ || clock_() >= deadline) return false;
    QThread::msleep(1);
  }
}

void DeviceConnection::read_arrived() {
  const QByteArray bytes = socket_->readAll();
  if (rule_ == ReplyRule::kWizardLines) {
    wizardLines_.append(bytes);
  } else {
    replies_.append(bytes);
  }
  // Emitted after the append, so a listener already finds the new lines.
  emit dataArrived();
}

}  // namespace devices
