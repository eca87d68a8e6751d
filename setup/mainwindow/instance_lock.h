#pragma once
// One ZEB-Setup per user: the lock that keeps a second program from running
// beside the first, and the running program's local socket on which a second
// start asks it to show its window.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace mainwindow {

// The lock file beside the registry store. A lock left by a program that no
// longer runs is taken over. Its holder listens on the socket beside it
// (readable and writable by the user only); a second start that finds the
// lock taken calls ask_holder_to_show.
class InstanceLock : public QObject {
  Q_OBJECT
 public:
  explicit InstanceLock(QObject* parent = nullptr);
  ~InstanceLock() override;
  // False when another running program holds the lock. The holder listens
  // from here on (where the socket cannot be made, a second start is only
  // told that the program runs).
  bool acquire();
  void release();
  // True while this program listens for a second start.
  bool listening() const;

  // From a second start: asks the program holding the lock to show its
  // window and waits for its answer, at most `timeoutMs`. True when it
  // answered.
  static bool ask_holder_to_show(int timeoutMs);

 signals:
  // A second start asked for the window.
  void show_wanted();

 private:
  void listen();
  void take_call();
  void answer(QLocalSocket* call);

  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
};

// The lock file's path, and the socket's beside it.
QString instance_lock_path();
QString instance_socket_path();

}  // namespace mainwindow
