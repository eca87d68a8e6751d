#pragma once
// One TCP connection to a device, as each of ZEB-Setup's device windows
// holds one: connecting with a bounded number of state tests, sending a
// request, collecting the reply lines, and waiting for the line that begins
// with an awaited prefix while the message loop runs.
//
// Waits let the message loop run (QCoreApplication::processEvents), so
// every handler reachable from a window's events can run during them: the
// caller guards its handlers. abort_waits() ends a running wait at once and
// makes every later one fail until clear_abort(); a window that closes calls
// it and closes only after the wait has returned. The object must not be
// destroyed while one of its waits runs.

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "setup/devices/reply_collector.h"
#include "setup/devices/wizard_lines.h"

class QTcpSocket;

namespace devices {

// The clock of the waits: monotonic milliseconds. Tests put one that runs
// faster, so the deadlines pass sooner.
using WaitClock = std::function<qint64()>;
WaitClock steady_wait_clock();

// The outcome of the last connect or wait (DeviceConnection::status()).
enum class LinkStatusCode : int32_t {
  kOk = 0,
  kNoConnection = 1,
  kNoReply = 2,
};

// The time between two connection state tests.
inline constexpr int kConnectPollMs = 50;
// The wizard's line timer (Timer1).
inline constexpr int kLineTimerMs = 50;

// How a connection cuts what it receives into reply lines, and what a
// request forgets of what came before it.
enum class ReplyRule {
  // CR, LF or NUL end a line; a request forgets the complete lines received
  // before it (the main window's link).
  kLineEnds,
  // The same ends; a request forgets everything received before it, so the
  // first reply after it decides (the device settings window).
  kFirstReply,
  // The machine wizard's splitter (WizardLines), run on every arrival and
  // every 50 ms while connected; a request forgets only the line waiting.
  kWizardLines,
};

class DeviceConnection : public QObject {
  Q_OBJECT

 public:
  explicit DeviceConnection(QObject* parent = nullptr, ReplyRule rule = ReplyRule::kLineEnds);
  ~DeviceConnection() override;

  void set_clock(WaitClock clock) { clock_ = std::move(clock); }
  const WaitClock& clock() const { return clock_; }

  // Closes, forgets every received text and starts connecting to host:port
  // (any local port). False when the call fails at once: the host is no
  // IPv4 address or host name, or the port is not 1 to 65535.
  bool open(const QString& host, int port);
  // open, then tests the state at most tries + 1 times, 50 ms apart, the
  // message loop running between them. Ends as soon as the connection is up,
  // or as soon as it has failed for good (refused). Status kOk or
  // kNoConnection.
  bool connect_to(const QString& host, int port, int tries);

  bool is_connected() const;
  // A connect attempt was started and has ended without a connection (or
  // the connection was lost).
  bool has_failed() const;
  // Sends what is still buffered, then closes at once. Received text stays.
  void close();

  // Sends exactly these bytes (false when not connected). What was received
  // before is forgotten as the connection's rule says.
  bool send(const QByteArray& bytes);
  // The command with CR LF.
  bool send_command(const QString& command);

  // Waits `seconds` (2 when 0 or less) for a reply line that begins with
  // `prefix` (exact comparison; "" takes any line). Lines that do not match
  // are dropped. The deadline is counted in whole seconds of the clock, so a
  // wait of n seconds ends between n and n + 1 seconds after it began. On
  // success last_reply() holds the line trimmed and the status is left as it
  // was; otherwise the status becomes kNoReply. A wait also ends at once
  // when it was aborted; a connection lost meanwhile waits its time.
  bool wait_reply(int seconds, const QString& prefix);
  // The same with a test of its own: the first line `accept` takes ends the
  // wait (trimmed into last_reply()); the lines before it are dropped.
  bool wait_for_line(int seconds, const std::function<bool(const QString& line)>& accept);
  // Status kOk, the command with CR LF, a wait for `prefix`: the text of the
  // reply after the prefix, "" when none came (status kNoReply).
  QString query(const QString& command, const QString& prefix, int seconds = 2);

  const QString& last_reply() const { return lastReply_; }
  LinkStatusCode status() const { return status_; }
  void set_status(LinkStatusCode status) { status_ = status; }
  ReplyRule rule() const { return rule_; }
  // A complete reply line is there to be taken.
  bool has_line() const;
  QString take_line();
  // The lines of the kLineEnds and kFirstReply rules.
  ReplyCollector& replies() { return replies_; }
  // The lines of the kWizardLines rule.
  WizardLines& wizard_lines() { return wizardLines_; }
  // Forgets everything received.
  void forget_received();

  void abort_waits();
  void clear_abort() { aborted_ = false; }
  bool aborted() const { return aborted_; }
  // True while one of the waits runs.
  bool waiting() const { return waitDepth_ > 0; }

  // Lets the message loop run for about `ms` milliseconds of the clock, or
  // until `done` holds (tested after each round). True when `done` held.
  bool pump_until(const std::function<bool()>& done, int ms);
  void pause(int ms) {
    pump_until([] { return false; }, ms);
  }

  QTcpSocket& socket() { return *socket_; }

 signals:
  // Bytes arrived (complete lines may wait in replies()).
  void dataArrived();

 private:
  void read_arrived();

  QTcpSocket* socket_;
  ReplyRule rule_;
  ReplyCollector replies_;
  WizardLines wizardLines_;
  QTimer lineTimer_;
  WaitClock clock_;
  QString lastReply_;
  LinkStatusCode status_ = LinkStatusCode::kOk;
  bool opened_ = false;
  bool aborted_ = false;
  int waitDepth_ = 0;
};

// True when the text can be handed to a connect: an IPv4 address in dotted
// form or a host name (letters, digits, "-", "_" and "."; at most 253
// characters).
bool usable_host(const QString& host);

}  // namespace devices
