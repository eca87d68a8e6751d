// Listening and accepting: connections taken over by the application, and
// connections nobody takes.

#include <gtest/gtest.h>

#include "loopback.h"
#include "pellam/socket_unit.h"

#include <atomic>

using namespace pellam;
using loopback::pump_until;
using Log = std::vector<std::string>;

namespace {

// Port 0 lets the system choose a free port, so LocalPort() is read only after Listen(). A failed
// ASSERT leaves just this helper, not the test that called it.
void listen_on_loopback(CSocketUnit& server) {
  server.Bind(0, "127.0.0.1");
  ASSERT_EQ(server.State(), kSckOpen);
  server.Listen();
  ASSERT_EQ(server.State(), kSckListening);
  ASSERT_GT(server.LocalPort(), 0);
  ASSERT_EQ(server.LocalIP(), QStringLiteral("127.0.0.1"));
}

}  // namespace

// The connection is accepted inside the ConnectionRequest handler, but only after its three bytes
// have arrived at the object that holds it. The test then checks that the handle, the data and any
// close pass to app, and that the listener stays as it was.
TEST(SocketListen, AcceptedConnectionGetsWhatArrivedBeforeAccept) {
  // The peer either stays connected or closes right after sending.
  for (const bool peerCloses : {false, true}) {
    SCOPED_TRACE(peerCloses ? "peer closes" : "peer stays");
    CSocketUnit server;
    listen_on_loopback(server);
    CSocketUnit app;
    loopback::EventLog serverLog;
    serverLog.attach(server);
    loopback::EventLog appLog;
    appLog.attach(app);
    QString takenText;
    // Records the announced total, so "(3)" below shows that app is told about bytes received
    // before it took the connection over.
    app.events.DataArrival = [&](int total) {
      takenText = QStringLiteral("(") + QString::number(total) + QStringLiteral(")");
    };

    int requestID = -1;
    int requests = 0;
    server.events.ConnectionRequest = [&](int id) {
      ++requests;
      requestID = id;
      EXPECT_EQ(server.State(), kSckListening);
      const auto holder = socket_module().GetAcceptedSocketObject(id);
      ASSERT_NE(holder, nullptr);
      // While held, the connection collects what arrives (and the close).
      pump_until([&] { return holder->BytesReceived() == 3 && (!peerCloses || holder->State() == kSckClosing); });
      EXPECT_EQ(server.RemoteHostIP(), QStringLiteral("127.0.0.1"));
      // This has to happen before the handler returns: a connection still unaccepted then is
      // closed, as the next test shows.
      app.Accept(id);
    };

    // Written by the client's thread while the test reads it, hence atomic. The plain reply is
    // read only after join().
    std::atomic<int> clientPort{0};
    QByteArray reply;
    loopback::TcpClient client(server.LocalPort(), [&](int fd) {
      clientPort = loopback::localPort(fd);
      loopback::send_all(fd, QByteArray("abc"));
      if (peerCloses) return;
      reply = loopback::recv_exactly(fd, 3);
      loopback::wait_closed(fd);
    });

    // With a peer that has already closed, app goes to kSckClosing, not kSckConnected.
    ASSERT_TRUE(pump_until([&] { return app.State() == (peerCloses ? kSckClosing : kSckConnected); }));
    EXPECT_EQ(app.SocketHandle(), requestID);
    EXPECT_EQ(socket_module().socket_owner(requestID), &app);
    EXPECT_FALSE(socket_module().IsAcceptedSocketHeld(requestID));
    EXPECT_EQ(takenText, QStringLiteral("(3)"));
    EXPECT_EQ(app.RemoteHostIP(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(app.RemotePort(), clientPort.load());
    EXPECT_EQ(app.LocalPort(), server.LocalPort());
    // The listener keeps its own peer fields.
    EXPECT_EQ(server.RemotePort(), 0);
    EXPECT_EQ(server.RemoteHostIP(), QString());
    EXPECT_EQ(server.State(), kSckListening);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(serverLog.entries().empty());
    EXPECT_EQ(appLog.entries(), peerCloses ? Log{"CloseSck@8"} : Log{});

    QString text;
    // The three bytes can still be read in both rounds, even though the peer has closed in the
    // second.
    EXPECT_EQ(app.GetData(text), 3);
    EXPECT_EQ(text, QStringLiteral("abc"));
    if (!peerCloses) {
      app.SendData("xyz");
      // The client waits in wait_closed after its reply, so this close is what lets join() return.
      app.CloseSck();
    }
    client.join();
    if (!peerCloses) {
      EXPECT_EQ(reply, QByteArray("xyz"));
    }
  }
}

TEST(SocketListen, ConnectionNobodyAcceptsIsClosed) {
  CSocketUnit server;
  listen_on_loopback(server);
  server.set_tag("listener");
  int requests = 0;
  // Counts the request but does not accept it, which leaves the connection without an owner when
  // the handler returns.
  server.events.ConnectionRequest = [&](int) { ++requests; };
  std::atomic<bool> closed{false};
  loopback::TcpClient client(server.LocalPort(), [&](int fd) { closed = loopback::wait_closed(fd); });
  // Events must be pumped here, since the listener works in this thread while the client waits in
  // its own.
  ASSERT_TRUE(pump_until([&] { return closed.load(); }));
  client.join();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(server.State(), kSckListening);
  EXPECT_EQ(server.RemotePort(), 0);
  EXPECT_EQ(server.RemoteHostIP(), QString());
  EXPECT_EQ(server.Tag(), QStringLiteral("listener"));
  EXPECT_EQ(socket_module().reference_count(), 1);  // the holder is gone
  // The closed connection's handle is nowhere a raw send could use it.
  EXPECT_EQ(socket_module().RawSocketHandle, -1);
}

// An error is compared as one string of number, text and source. The socket's own state is checked
// before the handle: Accept(0) gives 40006 on the closed socket but 40020 on the listening one.
TEST(SocketListen, AcceptRefusesHandlesItWasNotOffered) {
  CSocketUnit server;
  listen_on_loopback(server);
  CSocketUnit other;
  const std::string wrongState =
      "40006|Wrong protocol or connection state for the requested transaction or request|CSocketUnit.Accept";
  EXPECT_EQ(loopback::raised([&] { other.Accept(server.SocketHandle()); }), wrongState);
  EXPECT_EQ(loopback::raised([&] { other.Accept(0); }), wrongState);
  // The refused calls leave the socket as it was, with no handle and closed.
  EXPECT_EQ(other.SocketHandle(), -1);
  EXPECT_EQ(other.State(), kSckClosed);
  EXPECT_EQ(loopback::raised([&] { server.Accept(0); }), "40020|Invalid operation at current state|CSocketUnit.Accept");
  EXPECT_EQ(loopback::raised([&] { server.Listen(); }), "40020|Invalid operation at current state|CSocketUnit.Listen");
}
