/*
 * Wraps the POSIX calls for IPv4 sockets, names and addresses so that callers see Windows Sockets
 * results. Most socket wrappers hand a failed call to fail, which puts the translated errno in the
 * shared socket_module().LastError and returns -1. Connecting, listening, accepting, receiving and
 * a blocked send are also reported to the socket module through its note_ methods. LastError keeps
 * only the latest failure, so a caller reads it before making another call here. The lookup
 * differs: resolve_now returns its code directly and leaves LastError alone.
 */
#include "pellam/socket_api.h"

#include "pellam/socket_errors.h"
#include "pellam/socket_module.h"
#include "platform/cp1252.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pellam::sockapi {

namespace {

// Success does not pass through here, so LastError means something only after a -1.
int fail(int err) {
  socket_module().LastError = wsa_from_errno(err);
  return -1;
}

// errno is read straight after the system call, whose result is the argument; a call placed in
// between could overwrite it.
int fail_if_negative(long result) {
  if (result < 0) return fail(errno);
  return static_cast<int>(result);
}

// Only the port is swapped to network order. The address already has that order, and swapping it
// again would reverse its bytes.
sockaddr_in socket_address(std::uint32_t address, int port) {
  sockaddr_in out;
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<std::uint16_t>(port));
  out.sin_addr.s_addr = address;
  return out;
}

// Either output may be null when the caller does not need it.
void read_address(const sockaddr_in& in, std::uint32_t* address, int* port) {
  if (address) *address = in.sin_addr.s_addr;
  if (port) *port = ntohs(in.sin_port);
}

}  // namespace

int open_socket(bool udp) {
  // Both flags are set as the socket is created, so there is no moment when it could block or be
  // inherited across an exec.
  const int type = (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC;
  return fail_if_negative(::socket(AF_INET, type, udp ? IPPROTO_UDP : IPPROTO_TCP));
}

int close_socket(int socket) { return fail_if_negative(::close(socket)); }

int bind_to(int socket, std::uint32_t address, int port) {
  const sockaddr_in where = socket_address(address, port);
  return fail_if_negative(::bind(socket, reinterpret_cast<const sockaddr*>(&where), sizeof where));
}

int connect_to(int socket, std::uint32_t address, int port) {
  const sockaddr_in where = socket_address(address, port);
  // A connection that completes at once is noted just like one still under way, so the module
  // learns of both.
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0) {
    socket_module().note_connect_started(socket);
    return 0;
  }
  if (errno == EINPROGRESS) {
    socket_module().note_connect_started(socket);
    // Set directly, because wsa_from_errno would turn EINPROGRESS into the code for an operation
    // in progress instead of the would-block code.
    socket_module().LastError = kWsaEwouldblock;
    return -1;
  }
  return fail(errno);
}

int listen_on(int socket, int backlog) {
  if (::listen(socket, backlog) != 0) return fail(errno);
  socket_module().note_listening(socket);
  return 0;
}

int accept_from(int socket, std::uint32_t* peerAddress, int* peerPort) {
  sockaddr_in peer;
  socklen_t length = sizeof peer;
  std::memset(&peer, 0, sizeof peer);
  // Linux does not pass the listener's non-blocking mode on to the accepted socket, so the flags
  // are given again.
  const int accepted = ::accept4(socket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // Saved before note_received, which may make calls that change errno. The note is made after a
  // failed accept too.
  const int err = errno;
  socket_module().note_received(socket);
  if (accepted < 0) return fail(err);
  read_address(peer, peerAddress, peerPort);
  return accepted;
}

int send_some(int socket, const char* data, int length) {
  const ssize_t sent = ::send(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  if (sent < 0) {
    const int err = errno;
    // Noted only when the send buffer is full; other errors do not clear by waiting for room.
    if (err == EAGAIN || err == EWOULDBLOCK) socket_module().note_send_blocked(socket);
    return fail(err);
  }
  // May be less than length: a non-blocking stream takes what fits, and the caller must send the
  // rest.
  return static_cast<int>(sent);
}

int send_datagram(int socket, const char* data, int length, std::uint32_t address, int port) {
  const sockaddr_in where = socket_address(address, port);
  return fail_if_negative(::sendto(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&where), sizeof where));
}

int receive(int socket, char* buffer, int length, bool peek) {
  // Zero on a stream means the peer has closed its side, provided length was not zero. With peek
  // the bytes stay queued for the next call.
  const ssize_t got = ::recv(socket, buffer, static_cast<size_t>(length), peek ? MSG_PEEK : 0);
  const int err = errno;
  socket_module().note_received(socket);
  if (got < 0) return fail(err);
  return static_cast<int>(got);
}

int receive_from(int socket, char* buffer, int length, bool peek, std::uint32_t* fromAddress, int* fromPort,
                 bool* truncated) {
  sockaddr_in from;
  socklen_t fromLength = sizeof from;
  std::memset(&from, 0, sizeof from);
  // MSG_TRUNC makes recvfrom return the datagram's full size. With length 100 and a datagram of
  // 150 bytes, got is 150, *truncated becomes true and 100 is returned.
  const int flags = MSG_TRUNC | (peek ? MSG_PEEK : 0);
  const ssize_t got =
      ::recvfrom(socket, buffer, static_cast<size_t>(length), flags, reinterpret_cast<sockaddr*>(&from), &fromLength);
  const int err = errno;
  socket_module().note_received(socket);
  if (got < 0) return fail(err);
  read_address(from, fromAddress, fromPort);
  *truncated = got > length;
  return got > length ? length : static_cast<int>(got);
}

int pending_bytes(int socket, int* count) {
  // Read into a local, so *count keeps its old value when the call fails.
  int value = 0;
  if (::ioctl(socket, FIONREAD, &value) != 0) return fail(errno);
  *count = value;
  return 0;
}

int get_int_option(int socket, int level, int name, int* value) {
  int out = 0;
  socklen_t length = sizeof out;
  if (::getsockopt(socket, level, name, &out, &length) != 0) return fail(errno);
  *value = out;
  return 0;
}

int set_int_option(int socket, int level, int name, int value) {
  return fail_if_negative(::setsockopt(socket, level, name, &value, sizeof value));
}

int local_name(int socket, std::uint32_t* address, int* port) {
  sockaddr_in where;
  socklen_t length = sizeof where;
  std::memset(&where, 0, sizeof where);
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&where), &length) != 0) return fail(errno);
  read_address(where, address, port);
  return 0;
}

int peer_name(int socket, std::uint32_t* address, int* port) {
  sockaddr_in where;
  socklen_t length = sizeof where;
  std::memset(&where, 0, sizeof where);
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&where), &length) != 0) return fail(errno);
  read_address(where, address, port);
  return 0;
}

int host_name(QString* name) {
  char buffer[256];
  std::memset(buffer, 0, sizeof buffer);
  // One byte less than the buffer is offered, so the last zero stays and ends even a name that was
  // cut short.
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return fail(errno);
  *name = platform::from_ansi(QByteArray(buffer));
  return 0;
}

QString dotted_text(std::uint32_t address) {
  // Network order puts the first part of the address at the lowest byte in memory, so no swap is
  // needed on any host.
  const auto* b = reinterpret_cast<const unsigned char*>(&address);
  return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

bool parse_address(const QString& text, std::uint32_t* address) {
  const QByteArray bytes = text.toLatin1();
  if (bytes.isEmpty()) return false;
  for (const char c : bytes) {
    const bool allowed =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' || c == 'X' || c == '.';
    if (!allowed) return false;
  }
  in_addr parsed;
  if (::inet_aton(bytes.constData(), &parsed) == 0) return false;
  *address = parsed.s_addr;
  return true;
}

int resolve_now(const QString& host, std::uint32_t* address) {
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  // Without a socket type, getaddrinfo would list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int result = ::getaddrinfo(platform::to_ansi(host).constData(), nullptr, &hints, &found);
  if (result != 0) return wsa_from_resolver(result);
  // Stands if the list holds no IPv4 entry; the first one found replaces it with 0.
  int code = kWsaNoData;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addr) {
      *address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
      code = 0;
      break;
    }
  }
  ::freeaddrinfo(found);
  return code;
}

}  // namespace pellam::sockapi
