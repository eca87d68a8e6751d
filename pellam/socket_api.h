#pragma once
// The socket calls of the component: POSIX sockets in non-blocking mode,
// shaped as the component expects them (-1 on failure, the Windows Sockets
// code of the failure in socket_module().LastError). Sends never raise SIGPIPE.
// Addresses are IPv4 in network order.

#include <QString>

#include <cstdint>

namespace pellam::sockapi {

// socket(AF_INET, stream or datagram), non-blocking, closed on exec.
int open_socket(bool udp);
int close_socket(int socket);
int bind_to(int socket, std::uint32_t address, int port);
// A connection under way counts as success (its outcome comes as FD_CONNECT);
// EINPROGRESS is reported as 10035 as well.
int connect_to(int socket, std::uint32_t address, int port);
int listen_on(int socket, int backlog);
// The accepted socket, non-blocking; the peer's address and port.
int accept_from(int socket, std::uint32_t* peerAddress, int* peerPort);
int send_some(int socket, const char* data, int length);
int send_datagram(int socket, const char* data, int length, std::uint32_t address, int port);
int receive(int socket, char* buffer, int length, bool peek);
// A datagram longer than `length` delivers its first `length` bytes and sets
// *truncated.
int receive_from(int socket, char* buffer, int length, bool peek, std::uint32_t* fromAddress, int* fromPort,
                 bool* truncated);
// FIONREAD: bytes waiting (the next datagram's size on a datagram socket).
int pending_bytes(int socket, int* count);
int get_int_option(int socket, int level, int name, int* value);
int set_int_option(int socket, int level, int name, int value);
int local_name(int socket, std::uint32_t* address, int* port);
int peer_name(int socket, std::uint32_t* address, int* port);
int host_name(QString* name);

// Dotted address text: the four bytes in network order, in decimal.
QString dotted_text(std::uint32_t address);
// An address in the dotted forms that inet_aton takes.
bool parse_address(const QString& text, std::uint32_t* address);
// Blocking IPv4 lookup of a name: 0 or the Windows Sockets code.
int resolve_now(const QString& host, std::uint32_t* address);

}  // namespace pellam::sockapi
