#pragma once
// The external-control server: one controller connection at a time on the
// listening port while the control switch is on, one request served per
// step (every 100 ms), a render or load request started 500 ms after its
// reply, and its finished notice at the first step after it has returned.
// Its state lives in the owner's control state and unattended state; the
// main window shows status_text() in txtCONTOL_STATE. A port that cannot be
// opened (another program holds it) is said in the status and, once, in
// the debug log; the listener is tried again at each step, on the port the
// settings give then, until it opens.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

#include "setup/control/control_host.h"
#include "setup/control/control_protocol.h"
#include "setup/workspace/owner.h"

namespace control {

class ControlServer : public QObject {
  Q_OBJECT

 public:
  // Text without a request end beyond this closes the connection; so does
  // a buffer of this many requests' worth of waiting text.
  static constexpr int kMaxUnendedText = 64 * 1024;
  static constexpr int kMaxBufferedText = 16 * kMaxUnendedText;
  static constexpr int kStepMs = 100;
  static constexpr int kGoDelayMs = 500;

  // On the state of `owner` (its control and unattended state), carrying
  // out the commands through `host`; neither owned.
  ControlServer(workspace::StateOwner& owner, ControlHost& host, QObject* parent = nullptr);
  ~ControlServer() override;

  // The address the listener binds to (every address by default).
  void set_listen_address(const QHostAddress& address) { listenAddress_ = address; }
  // Runs step() every 100 ms on the server's own timer. A main window that
  // keeps its own timers calls step() and go_step() instead.
  void start();
  // The main window's timers in place of the server's own: the window
  // delivers their ticks to step() and go_step(); the server starts the
  // deferred start's timer.
  void use_timers(QTimer& step, QTimer& go);

  // timer_CONTROL: one server step.
  void step();
  // timer_CONTROL_GO: starts the requested render or load.
  void go_step();
  // The settings window closed: a listener on another port than the
  // setting is closed (its controller dropped), and the next step opens
  // the new port. The step itself keeps an open listener's port.
  void take_port_setting();

  bool listening() const { return listener_.isListening(); }
  quint16 port() const { return listener_.serverPort(); }
  bool go_pending() const { return go_->isActive(); }
  const QString& status_text() const { return status_; }

 signals:
  void statusChanged(const QString& text);

 private:
  void stop_serving();
  void open_listener();
  void listen_failed(quint16 port);
  void show_status();
  void send_finished_notice();
  void serve_one_request();
  void accept_start(workspace::UnattendedCode start);
  void send(const QString& replyText, ReplyLines lines);
  void set_status(const QString& text);
  // The server's changes of the control state and the unattended state.
  template <typename Edit>
  void edit(Edit&& e) {
    owner_.change(workspace::Aspect::kAppState, std::forward<Edit>(e));
  }

  void on_new_connection();
  void on_ready_read();
  void on_disconnected();
  void drop_connection();

  workspace::StateOwner& owner_;
  ControlHost& host_;
  QTcpServer listener_;
  QPointer<QTcpSocket> connection_;
  QHostAddress listenAddress_ = QHostAddress::Any;
  QTimer stepTimer_;
  QTimer goTimer_;
  QTimer* step_ = &stepTimer_;
  QTimer* go_ = &goTimer_;
  QString status_;
  QString refused_;             // the last peer refused since the listener opened
  QString failure_;             // why the listener could not be opened, "" when it could
  bool failureLogged_ = false;  // since the listener last opened
  bool inStep_ = false;
};

}  // namespace control
