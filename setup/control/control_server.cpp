/*
 * Serves one controller over TCP from timer ticks and socket signals. Arriving bytes are appended
 * to the receive buffer in the owner's control state, and each serving step takes at most one
 * request from it, has it handled and writes the reply. An accepted render or load marks the app
 * busy and starts the go timer; go_step() runs it and leaves a finished code, which a later step
 * turns into the notice. Handlers may let the message loop run, so connection and state can change
 * in the middle of a call.
 */
#include "setup/control/control_server.h"

#include "setup/control/control_commands.h"
#include "setup/control/control_protocol.h"
#include "setup/control/control_settings.h"
#include "setup/forms/reentry.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace control {

namespace {

using workspace::Workspace;

}  // namespace

// Only the server's own timers are wired to step() and go_step() here; timers handed to
// use_timers() get no connection from the server. Nothing listens until the first step with the
// control switch on.
ControlServer::ControlServer(workspace::StateOwner& owner, ControlHost& host, QObject* parent)
    : QObject(parent), owner_(owner), host_(host) {
  stepTimer_.setInterval(kStepMs);
  goTimer_.setSingleShot(true);
  goTimer_.setInterval(kGoDelayMs);
  connect(&stepTimer_, &QTimer::timeout, this, &ControlServer::step);
  connect(&goTimer_, &QTimer::timeout, this, &ControlServer::go_step);
  connect(&listener_, &QTcpServer::newConnection, this, &ControlServer::on_new_connection);
}

ControlServer::~ControlServer() { drop_connection(); }

void ControlServer::start() { step_->start(); }

// What was running is noted before the old timers stop and then carried over; a pending start
// waits the full 500 ms again. The server keeps plain pointers to the new timers, so they must
// outlive its use of them.
void ControlServer::use_timers(QTimer& step, QTimer& go) {
  const bool stepping = step_->isActive();
  const bool pending = go_->isActive();
  step_->stop();
  go_->stop();
  step_ = &step;
  go_ = &go;
  step_->setInterval(kStepMs);
  go_->setSingleShot(true);
  go_->setInterval(kGoDelayMs);
  if (stepping) step_->start();
  if (pending) go_->start();
}

void ControlServer::step() {
  // A command that lets the message loop run cannot re-enter the step.
  const forms::ReentryGuard guard(inStep_);
  if (!guard) return;
  if (!owner_.state().startup.ControlEnabled) {
    stop_serving();
    return;
  }
  if (!listener_.isListening()) {
    open_listener();
    return;
  }
  show_status();
  // The notice goes before the next request: a newly accepted render or load overwrites the
  // unattended code, and an unsent notice would be lost with it.
  send_finished_notice();
  serve_one_request();
}

void ControlServer::take_port_setting() {
  // Narrowed the same way as in open_listener(), so that both see the same port number. Without an
  // open listener there is nothing to do, since the next opening reads the setting anyway.
  if (listener_.isListening() && listener_.serverPort() != static_cast<quint16>(owner_.state().startup.ControlPort))
    stop_serving();
}

void ControlServer::stop_serving() {
  // This runs at each step while the control switch is off; the condition limits the state change
  // to the one step that closes the listener.
  if (listener_.isListening()) {
    listener_.close();
    edit([](Workspace& w) {
      w.control.PeerAddress.clear();
      w.control.DataArrivals = 0;
    });
  }
  // With the text forgotten, the same failure is logged again after control is switched back on.
  // failureLogged_ stays, so a later opening is still logged.
  failure_.clear();
  set_status(QString());
  drop_connection();
}

void ControlServer::open_listener() {
  drop_connection();
  refused_.clear();
  edit([](Workspace& w) {
    w.control.PeerAddress.clear();
    w.control.DataArrivals = 0;
    w.control.LastCommand.clear();
    w.control.LastReply.clear();
    w.control.ReceiveBuffer.clear();
  });
  const quint16 port = static_cast<quint16>(owner_.state().startup.ControlPort);
  if (!listener_.listen(listenAddress_, port)) {
    listen_failed(port);  // tried again at the next step
    return;
  }
  if (failureLogged_) workspace::debug_log(owner_.state(), QStringLiteral("The controller port %1 is open").arg(port));
  failureLogged_ = false;
  failure_.clear();
  set_status(workspace::MSG(owner_.state().messages, workspace::msg::kControllerNotConnected));
}

// Logged once for each port and reason, however often it is tried again.
void ControlServer::listen_failed(quint16 port) {
  const QString text = workspace::MSG(owner_.state().messages, {workspace::msg::kControllerPortNotOpened,
                                                                {QString::number(port), listener_.errorString()}});
  if (text != failure_) {
    workspace::debug_log(owner_.state(), text);
    failureLogged_ = true;
  }
  failure_ = text;
  set_status(text);
}

void ControlServer::show_status() {
  QString text;
  if (!connection_ || connection_->state() != QAbstractSocket::ConnectedState) {
    text = workspace::MSG(owner_.state().messages, workspace::msg::kControllerNotConnected);
  } else {
    const QString peer = peer_text(connection_->peerAddress());
    // Written only when it differs, so that a step with an unchanged peer does not change the
    // state.
    if (owner_.state().control.PeerAddress != peer) edit([&](Workspace& w) { w.control.PeerAddress = peer; });
    text = workspace::MSG(owner_.state().messages, workspace::msg::kControllerConnectedIpTotal);
    text.replace(QLatin1Char('$'), owner_.state().control.PeerAddress);
    text.replace(QLatin1Char('#'), QString::number(owner_.state().control.DataArrivals));
    text.replace(QLatin1Char('%'), owner_.state().control.LastCommand);
    text.replace(QLatin1Char('^'), owner_.state().control.LastReply);
  }
  if (!refused_.isEmpty()) {
    text += QStringLiteral("\r\n") +
            workspace::MSG(owner_.state().messages, {workspace::msg::kControllerRefused, {refused_}});
  }
  set_status(text);
}

// Sends the result of a deferred run once: the code returns to kInteractive even when no
// controller is connected to receive it. A load without a failure reason and with PlayAfterLoad on
// gives "ZEB-LOAD-PLAY 0,FINISHED". PlayAfterLoad is read now, not when the load was requested.
void ControlServer::send_finished_notice() {
  const workspace::UnattendedCode u = owner_.state().options.Unattended;
  if (u != workspace::UnattendedCode::kRenderRequestFinished && u != workspace::UnattendedCode::kLoadRequestFinished)
    return;
  QString text;
  QString failure;
  if (u == workspace::UnattendedCode::kRenderRequestFinished) {
    text = QStringLiteral("ZEB-RENDER");
    failure = owner_.state().runs.renderFailure.Reason;
  }
  if (u == workspace::UnattendedCode::kLoadRequestFinished) {
    text = QStringLiteral("ZEB-LOAD");
    if (owner_.state().startup.PlayAfterLoad) text += QStringLiteral("-PLAY");
    failure = owner_.state().runs.loadFailure.Reason;
  }
  // The status names the notice by its word; a run that failed ends with
  // its reason, never as finished.
  edit([&](Workspace& w) {
    w.control.LastReply = text;
    w.options.Unattended = workspace::UnattendedCode::kInteractive;
  });
  text += failure.isEmpty() ? QStringLiteral(" 0,FINISHED") : QStringLiteral(" ERR 27 - failed: ") + utf8_wire(failure);
  if (connection_) connection_->write(reply_line(text));
}

// Requests behind the first stay in the buffer for later steps, so ten sent at once take about a
// second to answer.
void ControlServer::serve_one_request() {
  QString request;
  bool taken = false;
  edit([&](Workspace& w) {
    taken = take_request(w.control.ReceiveBuffer, request);
    if (taken) w.control.LastCommand = request;
  });
  if (!taken) return;
  ControlRequest parsed = parse_control_request(request);
  if (!is_query(parsed.Word) && owner_.state().control.AppState != workspace::AppStateCode::kReady)
    parsed.Word = QStringLiteral("CANT");
  const CommandOutcome outcome = handle_control_request(parsed, owner_, host_);
  // Comes before the reply is sent, so the app already counts as busy when the controller reads
  // that its request was accepted.
  if (outcome.Start != workspace::UnattendedCode::kInteractive) accept_start(outcome.Start);
  send(outcome.Reply, outcome.Lines);
}

// A render or load keeps further commands out from its acceptance on: the
// app is busy before the deferred start runs.
void ControlServer::accept_start(workspace::UnattendedCode start) {
  // At 100 ms a step, several more requests can be served before the 500 ms delay ends; the busy
  // state turns those that are not queries into "CANT".
  edit([&](Workspace& w) {
    w.options.Unattended = start;
    w.control.AppState = workspace::AppStateCode::kBusyRenderLoad;
  });
  go_->start();
}

// Does not take the guard of step(), so while a run lets the message loop turn, step() can go on
// answering queries.
void ControlServer::go_step() {
  go_->stop();  // one run per request
  const workspace::UnattendedCode requested = owner_.state().options.Unattended;
  if (requested != workspace::UnattendedCode::kRenderRequested &&
      requested != workspace::UnattendedCode::kLoadRequested)
    return;
  // Kept in a local because the unattended code may change while the run is under way.
  const bool render = requested == workspace::UnattendedCode::kRenderRequested;
  if (!host_.run_active()) {
    host_.set_progress_percent(0);
    if (render) {
      host_.run_render();
    } else {
      host_.run_load();
    }
  }
  edit([&](Workspace& w) {
    w.options.Unattended =
        render ? workspace::UnattendedCode::kRenderRequestFinished : workspace::UnattendedCode::kLoadRequestFinished;
    // Ready is restored only from the busy state that accept_start() set; another state set
    // meanwhile stays. It changes together with the finished code, so commands are accepted again
    // from the step that sends the notice.
    if (w.control.AppState == workspace::AppStateCode::kBusyRenderLoad && !host_.run_active()) {
      w.control.AppState = workspace::AppStateCode::kReady;
    }
  });
}

void ControlServer::send(const QString& replyText, ReplyLines lines) {
  edit([&](Workspace& w) { w.control.LastReply = replyText; });
  // Handling the request may have let the message loop run, so the controller can be gone by now;
  // the reply is then kept only as LastReply.
  if (connection_ && connection_->state() == QAbstractSocket::ConnectedState) {
    connection_->write(reply_line(replyText, lines));
  }
}

void ControlServer::set_status(const QString& text) {
  // Steps set the status again and again; this check keeps statusChanged to real changes.
  if (status_ == text) return;
  status_ = text;
  emit statusChanged(status_);
}

void ControlServer::on_new_connection() {
  while (QTcpSocket* socket = listener_.nextPendingConnection()) {
    // Checked before drop_connection(), so a refused peer does not cost the current controller its
    // connection.
    if (!controller_allowed(socket->peerAddress(), owner_.state().startup.ControlAllowed)) {
      refused_ = peer_text(socket->peerAddress());
      socket->abort();
      socket->deleteLater();
      continue;
    }
    drop_connection();  // the newest controller wins
    connection_ = socket;
    // Limits what the socket holds unread to 16 * 64 KiB = 1 MiB, the same bound as for the
    // receive buffer.
    socket->setReadBufferSize(kMaxBufferedText);
    connect(socket, &QTcpSocket::readyRead, this, &ControlServer::on_ready_read);
    connect(socket, &QTcpSocket::disconnected, this, &ControlServer::on_disconnected);
    // Otherwise a half request left by the previous controller would be joined to the first bytes
    // of this one.
    edit([](Workspace& w) { w.control.ReceiveBuffer.clear(); });
  }
}

void ControlServer::on_ready_read() {
  if (!connection_ || sender() != connection_) return;
  const QString text = frame_received(connection_->readAll());
  bool overflow = false;
  edit([&](Workspace& w) {
    w.control.ReceiveBuffer += text;
    ++w.control.DataArrivals;
    const QString& buffer = w.control.ReceiveBuffer;
    // The first limit catches a request that never ends, the second many complete ones arriving
    // faster than one per step. Exactly 65536 unended characters still pass.
    overflow = unended_length(buffer) > kMaxUnendedText || buffer.size() > kMaxBufferedText;
  });
  // Called directly, while sender() is still the current socket, so it passes the check there.
  if (overflow) on_disconnected();
}

// A signal from a socket already replaced is ignored, so it cannot clear the new controller's
// buffer.
void ControlServer::on_disconnected() {
  if (sender() && sender() != connection_) return;
  set_status(workspace::MSG(owner_.state().messages, workspace::msg::kControllerNotConnected));
  drop_connection();
  edit([](Workspace& w) {
    w.control.LastCommand.clear();
    w.control.LastReply.clear();
    w.control.ReceiveBuffer.clear();
  });
}

void ControlServer::drop_connection() {
  if (!connection_) return;
  QTcpSocket* socket = connection_;
  connection_ = nullptr;
  // abort() can emit disconnected() at once; cutting the signals first keeps on_disconnected()
  // from running inside this call, or during the destructor.
  socket->disconnect(this);
  socket->abort();
  // Deleted later because this can run inside one of the socket's own signals.
  socket->deleteLater();
}

}  // namespace control
