#include "setup/mainwindow/instance_lock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include "platform/paths.h"
#include "platform/registry.h"

namespace mainwindow {

namespace {

// The one request and its answer, each a line.
constexpr char kShowRequest[] = "show\n";
constexpr char kShownAnswer[] = "shown\n";
// A call that says nothing else is dropped after this long, or once it sent
// more than the request.
constexpr int kCallLimitMs = 5000;
constexpr int kRequestLength = sizeof kShowRequest - 1;

}  // namespace

QString instance_lock_path() {
  return platform::join_path(platform::parent_folder(platform::registry_file()), QStringLiteral("ZEB-Setup.lock"));
}

QString instance_socket_path() {
  return platform::join_path(platform::parent_folder(platform::registry_file()), QStringLiteral("ZEB-Setup.socket"));
}

InstanceLock::InstanceLock(QObject* parent) : QObject(parent) {}
InstanceLock::~InstanceLock() { release(); }

bool InstanceLock::acquire() {
  if (lock_ && lock_->isLocked()) return true;
  const QString path = instance_lock_path();
  platform::make_folders(platform::parent_folder(path));
  lock_ = std::make_unique<QLockFile>(path);
  lock_->setStaleLockTime(0);  // stale only when its program is gone
  if (!lock_->tryLock(0)) {
    lock_.reset();
    return false;
  }
  listen();
  return true;
}

void InstanceLock::release() {
  if (server_) server_->close();  // removes the socket file
  server_.reset();
  if (lock_) lock_->unlock();
  lock_.reset();
}

bool InstanceLock::listening() const { return server_ && server_->isListening(); }

// A socket file left by a program that ended without closing it is the
// lock holder's to remove.
void InstanceLock::listen() {
  const QString path = instance_socket_path();
  QLocalServer::removeServer(path);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, [this] { take_call(); });
  if (!server_->listen(path)) server_.reset();
}

void InstanceLock::take_call() {
  while (QLocalSocket* call = server_->nextPendingConnection()) {
    connect(call, &QLocalSocket::disconnected, call, &QObject::deleteLater);
    connect(call, &QLocalSocket::readyRead, this, [this, call] { answer(call); });
    QTimer::singleShot(kCallLimitMs, call, [call] { call->abort(); });
    if (call->bytesAvailable() > 0) answer(call);
  }
}

// Only the whole request is answered; anything else ends the call.
void InstanceLock::answer(QLocalSocket* call) {
  if (call->bytesAvailable() < kRequestLength) return;
  const QByteArray request = call->read(kRequestLength + 1);
  if (request == kShowRequest) {
    call->write(kShownAnswer);
    call->flush();
    emit show_wanted();
  }
  call->disconnectFromServer();
}

bool InstanceLock::ask_holder_to_show(int timeoutMs) {
  QLocalSocket call;
  call.connectToServer(instance_socket_path());
  if (!call.waitForConnected(timeoutMs)) return false;
  call.write(kShowRequest);
  if (!call.waitForBytesWritten(timeoutMs)) return false;
  QByteArray answer;
  while (answer.size() < static_cast<int>(sizeof kShownAnswer - 1) && call.waitForReadyRead(timeoutMs))
    answer += call.read(static_cast<qint64>(sizeof kShownAnswer) - 1 - answer.size());
  return answer == kShownAnswer;
}

}  // namespace mainwindow
