// UDP against a loopback peer in its own thread.

#include <gtest/gtest.h>

#include "loopback.h"
#include "pellam/socket_unit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

using namespace pellam;
using loopback::pump_until;

namespace {

// A datagram socket on 127.0.0.1 that answers each expected datagram.
class UdpPeer {
 public:
  UdpPeer() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address;
    // Clearing the structure leaves the port at 0, so the system picks a free one, which localPort
    // then reads back.
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    port_ = loopback::localPort(fd_);
  }
  // The thread uses fd_, so it must have ended before the descriptor is closed.
  ~UdpPeer() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }

  // For each step: wait for one datagram, record it and its sender's port,
  // then send the replies back to the sender.
  void start(std::vector<std::vector<QByteArray>> replies) {
    // The replies are moved into the thread, which owns them from then on. It also uses this
    // object through its pointer, so the object has to outlive it, and the destructor's join sees
    // to that.
    thread_ = std::thread([this, replies = std::move(replies)] {
      for (const auto& answer : replies) {
        pollfd entry{fd_, POLLIN, 0};
        // If no datagram comes within five seconds the thread gives up. A lost message then shows
        // as a missing entry instead of a join that never returns.
        if (::poll(&entry, 1, 5000) <= 0) return;
        char buffer[2048];
        sockaddr_in from;
        socklen_t length = sizeof from;
        const ssize_t got = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (got < 0) return;
        received.emplace_back(buffer, static_cast<int>(got));
        senderPorts.push_back(ntohs(from.sin_port));
        for (const QByteArray& datagram : answer) {
          ::sendto(fd_, datagram.constData(), static_cast<size_t>(datagram.size()), 0,
                   reinterpret_cast<sockaddr*>(&from), length);
        }
      }
    });
  }
  // A second call does nothing, since a joined thread is no longer joinable. The destructor can
  // therefore follow an explicit join.
  void join() {
    if (thread_.joinable()) thread_.join();
  }

  // The thread fills both lists without a lock, so they may be read only after join.
  std::vector<QByteArray> received;
  std::vector<int> senderPorts;

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace

TEST(SocketUdp, DatagramsBothWays) {
  UdpPeer peer;
  // There is one inner list for each datagram expected: the first is answered with "pong", the
  // second with two datagrams in a row.
  peer.start({{QByteArray("pong")}, {QByteArray("truncate-me"), QByteArray("zero")}});

  CSocketUnit socket;
  socket.set_protocol(kSckUdpProtocol);
  socket.Bind(0, "127.0.0.1");
  ASSERT_EQ(socket.State(), kSckOpen);
  socket.set_remote_host("127.0.0.1");
  socket.set_remote_port(peer.port());

  std::vector<std::string> seen;
  int sendEvents = 0;
  socket.events.SendProgress = [&](int, int) { ++sendEvents; };
  socket.events.SendComplete = [&] { ++sendEvents; };
  socket.events.DataArrival = [&](int total) {
    std::string note = "DataArrival(" + std::to_string(total) + ")";
    Variant data{QString()};
    Variant maxLen;
    // The number of notes so far selects the case: the first datagram is read whole, the second
    // with a limit of 4 and the third with a limit of 0.
    switch (seen.size()) {
      case 0: break;
      case 1:
        maxLen = Variant(std::int32_t(4));  // shorter than the datagram
        break;
      default: maxLen = Variant(std::int32_t(0)); break;
    }
    // The failure is caught here so that the handler can go on and note what data holds
    // afterwards, because a datagram that is too long still delivers its first part.
    const std::string outcome =
        loopback::raised([&] { socket.GetData(data, nullptr, maxLen.is_empty() ? nullptr : &maxLen); });
    // The remote fields are read after GetData, since taking a datagram is what sets them to its
    // sender.
    note += " " + data.to_text().toStdString() + " " + outcome + " from " + socket.RemoteHostIP().toStdString() + ":" +
            std::to_string(socket.RemotePort()) + " host '" + socket.RemoteHost().toStdString() + "'";
    seen.push_back(note);
  };

  socket.SendData("ping");
  // Datagram sends raise neither SendProgress nor SendComplete, unlike sends over TCP.
  EXPECT_EQ(sendEvents, 0);
  ASSERT_TRUE(pump_until([&] { return seen.size() == 1; }));
  const std::string from = " from 127.0.0.1:" + std::to_string(peer.port()) + " host ''";
  EXPECT_EQ(seen[0], "DataArrival(4) pong none" + from);

  // Reading a datagram took the sender as the peer and emptied RemoteHost.
  EXPECT_EQ(loopback::raised([&] { socket.SendData("again"); }),
            "10047|Address family not supported by protocol family.|CSocketUnit.SendBufferedDataUDP");
  // The receive left the sender's address in RemoteHostIP and its port in RemotePort, so only the
  // host has to be set again before the next send.
  socket.set_remote_host(socket.RemoteHostIP());
  socket.SendData("again");
  ASSERT_TRUE(pump_until([&] { return seen.size() == 3; }));
  // The datagram has 11 bytes and the limit was 4: "trun" is delivered along with error 10040, and
  // the rest is lost instead of staying for another read.
  EXPECT_EQ(seen[1], "DataArrival(11) trun 10040|Message too long.|CSocketUnit.RecvData" + from);
  // With a limit of 0 the text is empty, hence the two spaces. On TCP the same limit is no
  // failure, but here it costs the datagram.
  EXPECT_EQ(seen[2], "DataArrival(4)  10040|Message too long.|CSocketUnit.RecvData" + from);  // dropped
  EXPECT_EQ(socket.BytesReceived(), 0);
  Variant untouched{QStringLiteral("same")};
  EXPECT_EQ(socket.GetData(untouched), 0);  // nothing waiting: unchanged
  EXPECT_TRUE(untouched == Variant(QStringLiteral("same")));

  peer.join();
  ASSERT_EQ(peer.received.size(), 2u);
  EXPECT_EQ(peer.received[0], QByteArray("ping"));
  EXPECT_EQ(peer.received[1], QByteArray("again"));
  // The peer saw the datagram come from the port chosen in Bind, so sending used the bound socket.
  EXPECT_EQ(peer.senderPorts[0], socket.LocalPort());
  EXPECT_EQ(sendEvents, 0);
  socket.CloseSck();
  EXPECT_EQ(socket.State(), kSckClosed);
}

TEST(SocketUdp, WrongStateAndDestinationFailures) {
  CSocketUnit socket;
  socket.set_protocol(kSckUdpProtocol);
  Variant data;
  // Before Bind there is no socket to read from, so this is a state failure and not an empty
  // result.
  EXPECT_EQ(loopback::raised([&] { socket.GetData(data); }),
            "40006|Wrong protocol or connection state for the requested transaction or request|CSocketUnit.GetData");
  socket.Bind(0, "127.0.0.1");
  // A port without a host is not yet a destination, and the send below fails with 10047.
  socket.set_remote_port(9);
  EXPECT_EQ(loopback::raised([&] { socket.SendData("x"); }),
            "10047|Address family not supported by protocol family.|CSocketUnit.SendBufferedDataUDP");
  // RemoteHost and RemotePort may change while a datagram socket is open.
  socket.set_remote_host("127.0.0.1");
  socket.set_remote_port(loopback::closed_port());
  // A datagram send does not wait for a receiver, so sending to a port where nobody listens
  // succeeds and the socket stays open.
  EXPECT_EQ(loopback::raised([&] { socket.SendData("x"); }), "none");
  EXPECT_EQ(socket.State(), kSckOpen);
}
