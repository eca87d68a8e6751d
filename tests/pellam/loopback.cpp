/*
 * Gives socket tests a scripted other side on 127.0.0.1. TcpPeer and TcpClient each run a script
 * on a connected descriptor in their own thread, and the script uses the helpers here to send,
 * receive and wait for flags or a close. Calls go out with MSG_DONTWAIT after a poll, so a silent
 * partner ends in a timeout, not a hang. EventLog works on the tested socket object instead and
 * turns its events into comparable text.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace loopback {

bool wait_flag(const std::atomic<bool>& flag, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

namespace {

// True means only that poll reported something, which includes an error or a hangup; the send or
// recv that follows finds out which. A timeout and an interrupted poll both come back as false.
bool wait_ready(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  const int result = ::poll(&entry, 1, timeoutMs);
  return result > 0;
}

sockaddr_in loopback_address(int port) {
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

}  // namespace

// The timeout restarts with every wait, so it bounds how long the other side may stall, not the
// whole transfer. On false, part of the bytes may already have been sent.
bool send_all(int fd, const QByteArray& bytes, int timeoutMs) {
  int offset = 0;
  while (offset < bytes.size()) {
    if (!wait_ready(fd, POLLOUT, timeoutMs)) return false;
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; otherwise SIGPIPE
    // would end the whole test process.
    const ssize_t sent =
        ::send(fd, bytes.constData() + offset, static_cast<size_t>(bytes.size() - offset), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return false;
    }
    offset += static_cast<int>(sent);
  }
  return true;
}

// One deadline covers the whole read, unlike in send_all. Whatever arrived before a close, an
// error or the deadline is returned, so callers tell success by the size.
QByteArray recv_exactly(int fd, int count, int timeoutMs) {
  QByteArray out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<char> chunk(65536);
  while (out.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // The check for zero or less must come before the poll, since a negative timeout would make
    // poll wait without limit.
    if (left.count() <= 0 || !wait_ready(fd, POLLIN, static_cast<int>(left.count()))) break;
    // Never asks for more than is missing, so later bytes stay in the socket for the next call.
    // With count 70000 and a full first chunk of 65536, the second asks for 4464.
    const size_t want = std::min<size_t>(chunk.size(), static_cast<size_t>(count - out.size()));
    const ssize_t got = ::recv(fd, chunk.data(), want, MSG_DONTWAIT);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      break;
    }
    out.append(chunk.data(), static_cast<int>(got));
  }
  return out;
}

// Data that arrives before the close is read and thrown away, so call this only once the script
// needs nothing more from the stream.
bool wait_closed(int fd, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char chunk[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !wait_ready(fd, POLLIN, static_cast<int>(left.count()))) return false;
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got == 0) return true;
    // A reset shows up as a recv error rather than as zero bytes, and counts as closed too.
    if (got < 0 && errno != EAGAIN && errno != EINTR) return true;
  }
}

void reset_on_close(int fd) {
  // Linger switched on with zero seconds makes close drop unsent data and send a reset.
  linger option{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
}

int localPort(int fd) {
  sockaddr_in address;
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  return ntohs(address.sin_port);
}

std::string localAddress(int fd) {
  sockaddr_in address;
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::string();
  char text[INET_ADDRSTRLEN] = {0};
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return text;
}

// Binding to port 0 lets the system pick a free port; the socket never listens and is closed
// again, so a connect there is refused while no other socket takes the port.
int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback_address(0);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  const int port = localPort(fd);
  ::close(fd);
  return port;
}

TcpPeer::TcpPeer(int receiveBuffer) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // Set on the listener before listen, because accepted sockets inherit the buffer size from it.
  if (receiveBuffer > 0) ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in address = loopback_address(0);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 4);
  port_ = localPort(listener_);
}

TcpPeer::~TcpPeer() {
  // The thread uses listener_ and this object, so it has to end before the descriptor is closed.
  join();
  if (listener_ >= 0) ::close(listener_);
}

// Needs a joined or unused thread_: assigning over a running one terminates the process. The
// script must not close fd, as that happens after it returns.
void TcpPeer::start(std::function<void(int fd)> script) {
  thread_ = std::thread([this, script = std::move(script)] {
    if (!wait_ready(listener_, POLLIN, 5000)) return;
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    // Set before the script runs, so a test can see the connection while the script is still busy.
    accepted_ = true;
    script(fd);
    ::close(fd);
  });
}

void TcpPeer::join() {
  if (thread_.joinable()) thread_.join();
}

// If the connect fails, the script is skipped and nothing reports it.
TcpClient::TcpClient(int port, std::function<void(int fd)> script) {
  thread_ = std::thread([port, script = std::move(script)] {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback_address(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) script(fd);
    ::close(fd);
  });
}

TcpClient::~TcpClient() { join(); }

void TcpClient::join() {
  if (thread_.joinable()) thread_.join();
}

std::string raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const pellam::SocketError& e) {
    return std::to_string(e.number()) + "|" + e.description().toStdString() + "|" + e.source().toStdString();
  }
  return "none";
}

// The handlers keep plain pointers to this log and the socket, so both must outlive the events.
// The state is read as each event fires, not afterwards.
void EventLog::attach(pellam::CSocketUnit& socket) {
  pellam::CSocketUnit* s = &socket;
  auto add = [this, s](const std::string& what) { entries_.push_back(what + "@" + std::to_string(s->State())); };
  socket.events.CloseSck = [add] { add("CloseSck"); };
  socket.events.Connect = [add] { add("Connect"); };
  socket.events.ConnectionRequest = [add](int) { add("ConnectionRequest"); };
  socket.events.DataArrival = [add](int bytesTotal) { add("DataArrival(" + std::to_string(bytesTotal) + ")"); };
  socket.events.Error = [add](int number, QString& description, int sCode, const QString& source,
                              const QString& helpFile, int helpContext, bool& cancelDisplay) {
    std::string extra;
    // The usual values are left out of the entry; ",odd" appears if one differs, including a
    // cancelDisplay that does not arrive as true.
    if (sCode != 0 || !helpFile.isEmpty() || helpContext != 0 || !cancelDisplay) extra = ",odd";
    add("Error(" + std::to_string(number) + "," + description.toStdString() + "," + source.toStdString() + extra + ")");
  };
  socket.events.SendComplete = [add] { add("SendComplete"); };
  socket.events.SendProgress = [add](int sent, int remaining) {
    add("SendProgress(" + std::to_string(sent) + "," + std::to_string(remaining) + ")");
  };
}

// Matches by prefix, so "Connect" also counts "ConnectionRequest" entries; "Connect@" counts the
// first kind alone.
int EventLog::count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& entry : entries_) {
    if (entry.compare(0, prefix.size(), prefix) == 0) ++n;
  }
  return n;
}

}  // namespace loopback
