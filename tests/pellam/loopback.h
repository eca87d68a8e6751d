#pragma once
// Loopback peers for the socket tests: plain blocking POSIX sockets on
// 127.0.0.1 in a thread of their own, every wait bounded.

#include "pellam/socket_unit.h"

#include <QByteArray>

#include <sys/socket.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace loopback {

// Runs the event loop until `done` holds or `timeoutMs` passed.
inline bool pump_until(const std::function<bool()>& done, int timeoutMs = 5000) {
  return testsupport::pump_until(done, timeoutMs);
}
using testsupport::pump_for;

// Waits (in a peer thread) until `flag` is set; false after `timeoutMs`.
bool wait_flag(const std::atomic<bool>& flag, int timeoutMs = 5000);

bool send_all(int fd, const QByteArray& bytes, int timeoutMs = 5000);
// Up to `count` bytes, fewer when the peer closes or the time runs out.
QByteArray recv_exactly(int fd, int count, int timeoutMs = 5000);
// True when the other side closes (or resets) within `timeoutMs`.
bool wait_closed(int fd, int timeoutMs = 5000);
// The socket's last close sends a reset instead of an orderly close.
void reset_on_close(int fd);

// The port and address text of a socket's local or peer end.
int localPort(int fd);
std::string localAddress(int fd);

// A port on 127.0.0.1 that nothing listens on.
int closed_port();

// A listener on 127.0.0.1 with a port chosen by the system; start() accepts
// one connection in a thread and runs the script on it.
class TcpPeer {
 public:
  explicit TcpPeer(int receiveBuffer = 0);
  ~TcpPeer();
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  int port() const { return port_; }
  void start(std::function<void(int fd)> script);
  void join();
  bool accepted() const { return accepted_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> accepted_{false};
};

// A thread that connects to 127.0.0.1:port and runs the script.
class TcpClient {
 public:
  TcpClient(int port, std::function<void(int fd)> script);
  ~TcpClient();
  void join();

 private:
  std::thread thread_;
};

// "number|description|source" of the SocketError that `call` throws, or
// "none".
std::string raised(const std::function<void()>& call);

// Records the events of a socket object as "Name(args)@state".
class EventLog {
 public:
  void attach(pellam::CSocketUnit& socket);
  const std::vector<std::string>& entries() const { return entries_; }
  int count(const std::string& prefix) const;
  void clear() { entries_.clear(); }

 private:
  std::vector<std::string> entries_;
};

}  // namespace loopback
