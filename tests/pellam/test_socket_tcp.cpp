// TCP against a loopback peer in its own thread: connection life, data both
// ways, sending in chunks, close and reset, failure numbers and sources.

#include <gtest/gtest.h>

#include "loopback.h"
#include "pellam/socket_unit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <numeric>
#include <stdexcept>

using namespace pellam;
using loopback::pump_until;
using Log = std::vector<std::string>;

namespace {

// Connects the way the loader does and waits for state 7.
bool connect_to(CSocketUnit& socket, int port, const QString& host = QStringLiteral("127.0.0.1")) {
  // Closing first makes the helper usable in any state, because the setters and Connect are
  // refused while the object is in the error state.
  socket.CloseSck();
  socket.set_remote_port(port);
  socket.set_remote_host(host);
  socket.set_local_port(0);
  socket.set_protocol(kSckTcpProtocol);
  // The port is passed as text, which Connect accepts as long as it reads as a number.
  socket.Connect(host, QString::number(port));
  return pump_until([&] { return socket.State() == kSckConnected; });
}

}  // namespace

TEST(SocketTcp, ConnectsToDottedAddressAndCloses) {
  loopback::TcpPeer peer;
  std::atomic<int> clientPort{0};
  std::atomic<bool> sawClose{false};
  peer.start([&](int fd) {
    sockaddr_in address;
    socklen_t length = sizeof address;
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The port is recorded as the peer sees it, so that it can be compared with what LocalPort
    // reports on the client side.
    clientPort = ntohs(address.sin_port);
    sawClose = loopback::wait_closed(fd);
  });

  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  socket.Connect("127.0.0.1", QString::number(peer.port()));
  // A dotted address needs no lookup, so the state is already connecting when Connect returns. A
  // host name would show kSckResolvingHost here.
  EXPECT_EQ(socket.State(), kSckConnecting);
  ASSERT_TRUE(pump_until([&] { return socket.State() == kSckConnected; }));
  // A log entry is the event with its arguments, then "@" and the state at the time it was raised,
  // so this is one Connect event in state 7.
  EXPECT_EQ(log.entries(), Log{"Connect@7"});
  EXPECT_EQ(socket.RemoteHostIP(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(socket.RemotePort(), peer.port());
  EXPECT_EQ(socket.RemoteHost(), QStringLiteral("127.0.0.1"));
  EXPECT_NE(socket.SocketHandle(), -1);
  EXPECT_EQ(socket_module().RawSocketHandle, socket.SocketHandle());
  // The client can be connected before the peer's thread has stored the port. Zero stands for "not
  // stored yet", hence the wait.
  ASSERT_TRUE(pump_until([&] { return clientPort != 0; }));
  EXPECT_EQ(socket.LocalPort(), clientPort.load());

  socket.CloseSck();
  EXPECT_EQ(socket.State(), kSckClosed);
  EXPECT_EQ(socket.SocketHandle(), -1);
  EXPECT_EQ(socket_module().RawSocketHandle, -1);
  EXPECT_EQ(socket.RemoteHostIP(), QString());
  // The peer's thread writes sawClose only after wait_closed returns, so it has to finish before
  // the value is checked.
  peer.join();
  EXPECT_TRUE(sawClose);
  // A short run of the event loop would bring out any event that CloseSck had left pending.
  loopback::pump_for(20);
  EXPECT_EQ(log.entries(), Log{"Connect@7"});  // CloseSck raises nothing
  socket.CloseSck();                           // no socket: nothing happens
  EXPECT_EQ(socket.State(), kSckClosed);
}

TEST(SocketTcp, ConnectsToHostNameThroughLookup) {
  loopback::TcpPeer peer;
  peer.start([](int fd) { loopback::wait_closed(fd); });
  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  socket.Connect("localhost", peer.port());
  EXPECT_EQ(socket.State(), kSckResolvingHost);
  // The lookup and the connection both finish inside the event loop, and the owner still sees a
  // single Connect event for the two steps.
  ASSERT_TRUE(pump_until([&] { return socket.State() == kSckConnected; }));
  EXPECT_EQ(log.entries(), Log{"Connect@7"});
  EXPECT_EQ(socket.RemoteHostIP(), QStringLiteral("127.0.0.1"));
  socket.CloseSck();
}

TEST(SocketTcp, CloseDuringLookupCancelsIt) {
  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  socket.Connect("localhost", loopback::closed_port());
  ASSERT_EQ(socket.State(), kSckResolvingHost);
  socket.CloseSck();
  EXPECT_EQ(socket.State(), kSckClosed);
  EXPECT_EQ(socket.SocketHandle(), -1);
  // The loop runs long enough for a lookup result to come in. A cancelled lookup must then neither
  // raise an event nor move the state away from closed.
  loopback::pump_for(300);
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(socket.State(), kSckClosed);
}

TEST(SocketTcp, HostThatDoesNotResolveEndsInError) {
  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  socket.Connect("", loopback::closed_port());
  // Connect itself does not throw for a failed lookup. The failure arrives later, through the
  // Error event and state 9.
  ASSERT_TRUE(pump_until([&] { return socket.State() == kSckError; }));
  EXPECT_EQ(log.entries(), Log{"Error(11001,Host not found.,CSocketUnit.ConnectToIP)@9"});
}

TEST(SocketTcp, RefusedConnectionAndTheErrorState) {
  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  socket.Connect("127.0.0.1", loopback::closed_port());
  ASSERT_TRUE(pump_until([&] { return socket.State() == kSckError; }));
  EXPECT_EQ(log.entries(), Log{"Error(10061,Connection refused.,CSocketUnit.PostSocket)@9"});

  // loopback::raised gives "number|description|source" for a failed call and "none" otherwise. The
  // rows share this prefix and add the member name, so the Connect row expects a text ending in
  // "CSocketUnit.Connect".
  const std::string invalid = "40020|Invalid operation at current state|CSocketUnit.";
  // In the error state these calls are refused whatever their arguments are, so the values are
  // ones that would pass in a fresh object. The setters report the property name, for example
  // LocalPort for set_local_port.
  const struct {
    const char* name;
    std::function<void()> call;
  } refused[] = {
      {"Connect", [&] { socket.Connect("127.0.0.1", 80); }},
      {"Bind", [&] { socket.Bind(0, "127.0.0.1"); }},
      {"Listen", [&] { socket.Listen(); }},
      {"Accept", [&] { socket.Accept(3); }},
      {"LocalPort", [&] { socket.set_local_port(0); }},
      {"Protocol", [&] { socket.set_protocol(kSckTcpProtocol); }},
      {"RemoteHost", [&] { socket.set_remote_host("x"); }},
      {"RemotePort", [&] { socket.set_remote_port(1); }},
  };
  for (const auto& r : refused) EXPECT_EQ(loopback::raised(r.call), invalid + r.name);
  // SendData is refused as well, but with 40006 instead of 40020, so it cannot share the table
  // above.
  EXPECT_EQ(loopback::raised([&] { socket.SendData("x"); }),
            "40006|Wrong protocol or connection state for the requested transaction or request|"
            "CSocketUnit.SendData");

  // CloseSck is the way out of the error state: after it the same object accepts the setters and
  // connects again.
  socket.CloseSck();
  EXPECT_EQ(socket.State(), kSckClosed);
  loopback::TcpPeer peer;
  peer.start([](int fd) { loopback::wait_closed(fd); });
  EXPECT_TRUE(connect_to(socket, peer.port()));
  socket.CloseSck();
}

TEST(SocketTcp, ArgumentAndStateFailures) {
  CSocketUnit socket;
  const std::string badArgument =
      "40014|The argument passed to a function was not in the correct format or in the specified range.|";
  const std::string badType = "40018|Unsupported variant type.|";
  const std::string wrongState = "40006|Wrong protocol or connection state for the requested transaction or request|";
  Variant data;
  // The rows run in order on one object, and each refusal has to leave it as it was. The range
  // ends are tried on both sides: Connect refuses port 0 and 65536, while set_remote_port accepts
  // 0 and refuses 65536. A wrong kind of value gives 40018 instead of 40014, and a failure in Bind
  // names BindInternal as its source.
  const struct {
    std::function<void()> call;
    std::string expected;
  } cases[] = {
      {[&] { socket.Connect("127.0.0.1", 0); }, badArgument + "CSocketUnit.Connect"},
      {[&] { socket.Connect("127.0.0.1", 65536); }, badArgument + "CSocketUnit.Connect"},
      {[&] { socket.Connect("127.0.0.1", "port"); }, badType + "CSocketUnit.Connect"},
      {[&] { socket.Connect("127.0.0.1", QByteArray("1")); }, badType + "CSocketUnit.Connect"},
      {[&] { socket.set_remote_port(0); }, "none"},
      {[&] { socket.set_remote_port(65536); }, badArgument + "CSocketUnit.RemotePort"},
      {[&] { socket.set_local_port(-1); }, badArgument + "CSocketUnit.LocalPort"},
      {[&] { socket.set_protocol(2); }, badArgument + "CSocketUnit.Protocol"},
      {[&] { socket.Bind(70000); }, badArgument + "CSocketUnit.BindInternal"},
      {[&] { socket.Bind("any"); }, badType + "CSocketUnit.BindInternal"},
      {[&] { socket.SendData("x"); }, wrongState + "CSocketUnit.SendData"},
      {[&] { socket.GetData(data); }, wrongState + "CSocketUnit.GetData"},
      {[&] { socket.PeekData(data); }, wrongState + "CSocketUnit.PeekData"},
  };
  for (const auto& c : cases) EXPECT_EQ(loopback::raised(c.call), c.expected);
  // None of the refused calls may have created a socket or changed the state, and RemotePort still
  // holds the 0 that was accepted.
  EXPECT_EQ(socket.State(), kSckClosed);
  EXPECT_EQ(socket.SocketHandle(), -1);
  EXPECT_EQ(socket.RemotePort(), 0);
}

TEST(SocketTcp, BindsToAnyLocalAddressWhenNoneIsGiven) {
  // Connect binds the same way before connecting, so machines on any network
  // of the host can be reached.
  CSocketUnit socket;
  socket.Bind();
  ASSERT_EQ(socket.State(), kSckOpen);
  EXPECT_EQ(loopback::localAddress(socket.SocketHandle()), "0.0.0.0");
  // No port was given, so the system picked a free one, and LocalPort has to report that choice
  // instead of 0.
  EXPECT_GT(socket.LocalPort(), 0);
  EXPECT_FALSE(socket.LocalIP().isEmpty());
  socket.CloseSck();

  // After CloseSck the object can be bound again, this time to one address, with port 0 again
  // leaving the choice to the system.
  socket.Bind(0, "127.0.0.1");
  EXPECT_EQ(loopback::localAddress(socket.SocketHandle()), "127.0.0.1");
  EXPECT_EQ(socket.LocalIP(), QStringLiteral("127.0.0.1"));
}

TEST(SocketTcp, DataBothWaysWithEventCounts) {
  loopback::TcpPeer peer;
  // The flag holds back the second send until the first arrival has been counted. Without it TCP
  // could deliver both pieces together and raise one event instead of two.
  std::atomic<bool> sendMore{false};
  QByteArray received;
  peer.start([&](int fd) {
    loopback::send_all(fd, QByteArray("h\xE9llo"));
    if (!loopback::wait_flag(sendMore)) return;
    loopback::send_all(fd, QByteArray("abc"));
    received = loopback::recv_exactly(fd, 6);
    loopback::wait_closed(fd);
  });

  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  ASSERT_TRUE(connect_to(socket, peer.port()));
  ASSERT_TRUE(pump_until([&] { return log.count("DataArrival") == 1; }));
  sendMore = true;
  ASSERT_TRUE(pump_until([&] { return log.count("DataArrival") == 2; }));
  // DataArrival carries everything waiting in the buffer, not just the new bytes. Nothing is taken
  // between the two sends, so it reports 5 and then 5 + 3 = 8.
  EXPECT_EQ(log.entries(), (Log{"Connect@7", "DataArrival(5)@7", "DataArrival(8)@7"}));
  EXPECT_EQ(socket.BytesReceived(), 8);

  QString text;
  EXPECT_EQ(socket.GetData(text), 8);
  // Each byte becomes one character: the single byte 0xE9 comes out as "é", which is two bytes in
  // the UTF-8 literal used for comparison.
  EXPECT_EQ(text, QString::fromUtf8("h\xC3\xA9llo"
                                    "abc"));
  // Old content shows that a read from an empty buffer still replaces a string target, here with
  // an empty string.
  text = QStringLiteral("stale");
  EXPECT_EQ(socket.GetData(text), 0);
  EXPECT_EQ(text, QString());

  log.clear();
  socket.SendData("");
  socket.SendData(QByteArray());
  EXPECT_TRUE(log.entries().empty());
  // Text is sent in a single-byte encoding. The euro sign takes three bytes in this literal but
  // goes out as 0x80, so the four characters make four bytes and SendProgress reports (4,0).
  socket.SendData(QString::fromUtf8("p\xE2\x82\xACng"));
  EXPECT_EQ(log.entries(), (Log{"SendProgress(4,0)@7", "SendComplete@7"}));
  // An int16 goes out as two bytes, low byte first: 0x3231 becomes 0x31 0x32, which the peer reads
  // as "12". With the four bytes before it that makes the six the peer waits for.
  socket.SendData(std::int16_t(0x3231));
  EXPECT_EQ(log.count("SendComplete"), 2);
  socket.CloseSck();
  // The peer's thread fills received, so it must have ended before the comparison below.
  peer.join();
  EXPECT_EQ(received, QByteArray("p\x80ng"
                                 "12"));
}

TEST(SocketTcp, TakingValuesOfEachKind) {
  loopback::TcpPeer peer;
  std::atomic<bool> sendMore{false};
  peer.start([&](int fd) {
    loopback::send_all(fd, QByteArray("\x01\x02\x03", 3));
    if (!loopback::wait_flag(sendMore)) return;
    loopback::send_all(fd, QByteArray("\x04\x05\x06", 3));
    loopback::wait_closed(fd);
  });
  CSocketUnit socket;
  ASSERT_TRUE(connect_to(socket, peer.port()));
  // The steps below depend on exactly these three bytes being in the buffer. Each one either
  // leaves them alone or takes a known number, so the order of the steps matters.
  ASSERT_TRUE(pump_until([&] { return socket.BytesReceived() == 3; }));

  // Too few bytes for an int32: nothing taken.
  Variant number{std::int32_t(7)};
  // An int32 needs four bytes and three are waiting. The call returns 0, the target keeps its 7
  // and the bytes stay for a later read.
  EXPECT_EQ(socket.GetData(number), 0);
  EXPECT_TRUE(number == Variant(std::int32_t(7)));
  EXPECT_EQ(socket.BytesReceived(), 3);

  // maxLen 0 on TCP: empty, no failure.
  Variant text{QStringLiteral("x")};
  Variant zero{std::int32_t(0)};
  // The second argument is the wanted type and the third the maximum length. Passing null for the
  // type leaves it to the target, which is a string here.
  EXPECT_EQ(socket.GetData(text, nullptr, &zero), 0);
  EXPECT_TRUE(text == Variant(QString()));

  Variant negative{std::int32_t(-1)};
  // Unlike zero, a negative length is an error, and it is reported with GetData as the source.
  EXPECT_EQ(loopback::raised([&] { socket.GetData(text, nullptr, &negative); }),
            "40014|The argument passed to a function was not in the correct format or in the specified "
            "range.|CSocketUnit.GetData");

  // A non-numeric maxLen learns the count; peeking leaves the buffer.
  Variant bytes;
  Variant type;
  Variant askCount{QStringLiteral("?")};
  // The text in askCount sets no limit. The call overwrites it with the int32 count of 3 and
  // copies all the bytes, which remain in the buffer because this is a peek.
  EXPECT_EQ(socket.PeekData(bytes, nullptr, &askCount), 3);
  EXPECT_TRUE(askCount == Variant(std::int32_t(3)));
  EXPECT_TRUE(bytes == Variant(QByteArray("\x01\x02\x03", 3)));
  EXPECT_EQ(socket.BytesReceived(), 3);

  // An untyped target takes the type asked for; a typed one tells its type.
  Variant small;
  Variant asInt16{std::int32_t(kVbInteger)};
  // Two bytes are taken, low byte first, so 0x01 0x02 becomes 0x0201 and only 0x03 is left.
  EXPECT_EQ(socket.GetData(small, &asInt16), 2);
  EXPECT_TRUE(small == Variant(std::int16_t(0x0201)));
  Variant typed{std::uint8_t(0)};
  // With a typed target the type argument is an output: it receives kVbByte. The byte 0x03 is only
  // looked at and stays.
  EXPECT_EQ(socket.PeekData(typed, &type), 1);
  EXPECT_TRUE(type == Variant(std::int32_t(kVbByte)));
  EXPECT_TRUE(typed == Variant(std::uint8_t(3)));

  Variant object = Variant::of_type(kVbObject);
  // The refused type must not use up the waiting byte, because the count of 4 below relies on it.
  EXPECT_EQ(loopback::raised([&] { socket.GetData(object); }), "40018|Unsupported variant type.|CSocketUnit.RecvData");
  EXPECT_EQ(loopback::raised([&] { socket.SendData(Variant::of_type(kVbObject)); }),
            "40018|Unsupported variant type.|CSocketUnit.SendData");

  sendMore = true;
  // The 0x03 left over and the three new bytes make four, just enough for the int32 that could not
  // be read at the start. Low byte first, they give 0x06050403.
  ASSERT_TRUE(pump_until([&] { return socket.BytesReceived() == 4; }));
  EXPECT_EQ(socket.GetData(number), 4);
  EXPECT_TRUE(number == Variant(std::int32_t(0x06050403)));
  EXPECT_EQ(socket.BytesReceived(), 0);
  socket.CloseSck();
}

TEST(SocketTcp, LargeSendGoesOutInChunks) {
  // At 33,554,432 bytes the payload is far more than the connection takes while the peer is not
  // reading, so the first send has to stop part of the way.
  const int size = 32 << 20;
  QByteArray payload(size, '\0');
  // The low byte of i * 7 repeats every 256 bytes, so all blocks of 4096 would look alike. Adding
  // i / 4096 shifts each block by one: byte 0 is 0 and byte 4096 is 1. A lost or swapped block
  // therefore shows in the comparison.
  for (int i = 0; i < size; ++i) payload[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);

  loopback::TcpPeer peer(64 * 1024);
  // The peer does not read until this is set, which keeps the first send blocked while the test
  // checks the half-sent state.
  std::atomic<bool> startReading{false};
  QByteArray received;
  peer.start([&](int fd) {
    if (!loopback::wait_flag(startReading, 10000)) return;
    received = loopback::recv_exactly(fd, size + 4, 30000);
    loopback::wait_closed(fd);
  });

  CSocketUnit socket;
  ASSERT_TRUE(connect_to(socket, peer.port()));
  std::vector<std::pair<int, int>> progress;
  int completes = 0;
  // Each progress event clears this flag, and a completion sets it only if the last progress
  // reported nothing remaining. It ends up true only when SendComplete comes after the final
  // progress event.
  bool completeAfterLastProgress = false;
  socket.events.SendProgress = [&](int sent, int remaining) {
    progress.emplace_back(sent, remaining);
    completeAfterLastProgress = false;
  };
  socket.events.SendComplete = [&] {
    ++completes;
    completeAfterLastProgress = !progress.empty() && progress.back().second == 0;
  };

  // The first part goes out inside the call itself, since the event loop has not run between here
  // and the checks below.
  socket.SendData(payload);
  ASSERT_EQ(progress.size(), 1u);  // the socket took part, then would block
  EXPECT_GT(progress[0].first, 0);
  // Sent and remaining must add up to the whole payload, so no byte is unaccounted for between the
  // socket and the send buffer.
  EXPECT_EQ(progress[0].first + progress[0].second, size);
  EXPECT_EQ(completes, 0);

  socket.SendData("tail");  // waits behind the running send
  EXPECT_EQ(progress.size(), 1u);

  startReading = true;
  ASSERT_TRUE(pump_until([&] { return completes > 0; }, 30000));
  // The tail joined the data still waiting, so the buffer runs empty once and both calls share one
  // SendComplete.
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(completeAfterLastProgress);
  long long total = 0;
  int lastRemaining = size + 4;
  for (const auto& step : progress) {
    total += step.first;
    // Queuing the tail adds four bytes to what is left after the first step was reported, so the
    // next step has to send more than four for the remaining count to keep falling.
    EXPECT_LT(step.second, lastRemaining);
    lastRemaining = step.second;
  }
  EXPECT_EQ(total, size + 4);
  EXPECT_EQ(progress.back().second, 0);

  socket.CloseSck();
  peer.join();
  // The length is asserted first, so that the two comparisons below split the data at the right
  // place.
  ASSERT_EQ(received.size(), size + 4);
  // EXPECT_TRUE keeps a mismatch from printing both 32 MiB arrays, as EXPECT_EQ would try to do.
  EXPECT_TRUE(received.left(size) == payload);
  EXPECT_EQ(received.right(4), QByteArray("tail"));
}

TEST(SocketTcp, PeerThatClosesRaisesCloseSck) {
  loopback::TcpPeer peer;
  // The handler returns right after sending, without waiting for the client, so the end of the
  // connection follows closely behind the data.
  peer.start([](int fd) { loopback::send_all(fd, QByteArray("bye")); });
  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  // Connection, data and close may all be waiting by the time the events run.
  socket.Connect("127.0.0.1", peer.port());
  ASSERT_TRUE(pump_until([&] { return socket.State() == kSckClosing; }));
  // Whatever is waiting together, the owner must see it in this order. If the close were handled
  // before the data, the three bytes would arrive in a connection already marked as closing.
  EXPECT_EQ(log.entries(), (Log{"Connect@7", "DataArrival(3)@7", "CloseSck@8"}));
  // What arrived before the close can still be taken.
  QString text;
  EXPECT_EQ(socket.GetData(text), 3);
  EXPECT_EQ(text, QStringLiteral("bye"));
  // In the closing state reading still works but sending does not. Only the first six characters
  // are compared, which are the number 40006 and its separator.
  EXPECT_EQ(loopback::raised([&] { socket.SendData("x"); }).substr(0, 6), "40006|");
  socket.CloseSck();
  EXPECT_EQ(socket.State(), kSckClosed);
}

TEST(SocketTcp, PeerThatResetsRaisesError) {
  loopback::TcpPeer peer;
  std::atomic<bool> connected{false};
  peer.start([&](int fd) {
    // The reset waits until the client has seen its connection. Otherwise it could come in before
    // the Connect event and the log would differ.
    loopback::wait_flag(connected);
    loopback::reset_on_close(fd);
  });
  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  ASSERT_TRUE(connect_to(socket, peer.port()));
  connected = true;
  peer.join();
  ASSERT_TRUE(pump_until([&] { return socket.State() == kSckError; }));
  // The reset is noticed through a socket notification, so the source is PostSocket. The next test
  // meets the same error number from a send, with another source.
  EXPECT_EQ(log.entries(), (Log{"Connect@7", "Error(10054,Connection reset by peer.,CSocketUnit.PostSocket)@9"}));
}

// On POSIX systems a write to a broken connection raises SIGPIPE by default, and that signal ends
// the process. The sends here must come back with an error instead.
TEST(SocketTcp, SendingToAClosedConnectionDoesNotEndTheProcess) {
  loopback::TcpPeer peer;
  std::atomic<bool> connected{false};
  peer.start([&](int fd) {
    loopback::wait_flag(connected);
    loopback::reset_on_close(fd);
  });
  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  socket.Connect("127.0.0.1", peer.port());
  ASSERT_TRUE(pump_until([&] { return socket.State() == kSckConnected; }));
  connected = true;
  peer.join();
  ::usleep(50 * 1000);

  // Without running the event loop the close is not seen yet: sends go on
  // until the system refuses them.
  for (int i = 0; i < 300 && socket.State() == kSckConnected; ++i) {
    // The first sends may still be accepted, so this is tried up to 300 times with 10 ms between,
    // about three seconds at most. The loop ends as soon as a failed send moves the state on.
    socket.SendData("data");
    ::usleep(10 * 1000);
  }
  ASSERT_EQ(socket.State(), kSckError);
  // The failure was met while sending and not through a notification, so the source is
  // SendBufferedData. SendData reports it through the Error event instead of throwing.
  EXPECT_EQ(log.entries().back(), "Error(10054,Connection reset by peer.,CSocketUnit.SendBufferedData)@9");

  int sent = -1;
  // The failed object still has its socket, so the raw send reaches the system and returns its
  // error. The count is set to 0, overwriting the -1 from above.
  EXPECT_NE(socket_module().send_raw("raw", 3, &sent), 0);
  EXPECT_EQ(sent, 0);
  socket.CloseSck();
  // CloseSck has left the module without a raw handle, and the call now answers 10038.
  EXPECT_EQ(socket_module().send_raw("raw", 3), 10038);
}

TEST(SocketTcp, OwnerThatDoesNotReadBoundsTheReceiveBuffer) {
  const int limit = 64 * 1024;
  loopback::TcpPeer peer;
  std::atomic<long long> sentTotal{0};
  std::atomic<bool> blocked{false};
  peer.start([&](int fd) {
    QByteArray chunk(16 * 1024, '\0');
    long long offset = 0;
    // Sends a counting pattern until the owner stops taking it for a while.
    while (offset < (256LL << 20)) {
      // The pattern has a period of 251, which does not divide the chunk size of 16384. The second
      // chunk therefore starts at 16384 % 251 = 69, and a missing or repeated chunk breaks the
      // sequence.
      for (int i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>((offset + i) % 251);
      if (!loopback::send_all(fd, chunk, 1000)) break;
      offset += chunk.size();
      sentTotal = offset;
    }
    // The flag tells the main thread that the peer has stopped sending. The shutdown after it ends
    // only the sending direction, so the client still gets what is under way and then sees the
    // close.
    blocked = true;
    ::shutdown(fd, SHUT_WR);
    loopback::wait_closed(fd, 10000);
  });

  CSocketUnit socket;
  // The limit is set before connecting so that it applies from the first byte.
  socket.set_receive_limit(limit);
  int arrivals = 0;
  int largest = 0;
  socket.events.DataArrival = [&](int total) {
    ++arrivals;
    largest = std::max(largest, total);
  };
  ASSERT_TRUE(connect_to(socket, peer.port()));
  ASSERT_TRUE(pump_until([&] { return blocked.load(); }, 10000));
  EXPECT_GT(arrivals, 0);
  // DataArrival reports the whole buffer, so its largest value shows how full the buffer ever got
  // when an event was raised.
  EXPECT_LE(largest, limit);
  EXPECT_LE(socket.BytesReceived(), limit);
  // The peer must have been held up before its own cap of 256 MiB. An unlimited receiver would let
  // it run to the end of its loop.
  EXPECT_LT(sentTotal.load(), 256LL << 20);

  // Reading again takes everything the peer sent, in order.
  long long taken = 0;
  bool inOrder = true;
  // The condition does the reading itself. Each pass empties the buffer, which makes room for the
  // event loop to take in more from the connection.
  ASSERT_TRUE(pump_until(
      [&] {
        Variant bytes{QByteArray()};
        // GetData fails with 40006 when there is no connection, so it is called only in the two
        // states that allow reading.
        if (socket.State() == kSckConnected || socket.State() == kSckClosing) socket.GetData(bytes);
        for (const char c : bytes.to_bytes()) {
          // The cast is needed because char may be signed: pattern values from 128 to 250 would
          // turn negative and never match.
          if (static_cast<unsigned char>(c) != taken % 251) inOrder = false;
          ++taken;
        }
        // The state is part of the condition because the close has to be reported too, even though
        // the owner left data unread for so long.
        return taken == sentTotal.load() && socket.State() == kSckClosing;
      },
      20000));
  EXPECT_TRUE(inOrder);
  socket.CloseSck();
}

TEST(SocketTcp, FailedSocketCreationCanBeClosedAndRetried) {
  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  // A first failure runs the same paths while descriptors are plentiful (the
  // sanitizers need some for their own checks).
  socket.Connect("127.0.0.1", loopback::closed_port());
  ASSERT_TRUE(pump_until([&] { return socket.State() == kSckError; }));
  socket.CloseSck();
  log.clear();

  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // dup returns the lowest free descriptor number. Closing it again leaves that number as the next
  // one the system would hand out.
  const int lowest = ::dup(0);
  ASSERT_GE(lowest, 0);
  ::close(lowest);
  rlimit tight = saved;
  // The limit is one above the highest number allowed. If lowest is 12, only 0 to 11 may be used
  // and all of those are taken, so the next socket cannot be created.
  tight.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  // Only this call runs under the tight limit. The old one is put back straight after it, before
  // the checks and the peer need descriptors again.
  socket.Connect("127.0.0.1", 9);
  ::setrlimit(RLIMIT_NOFILE, &saved);

  // No event loop ran in between: the failure to create the socket is reported inside Connect.
  EXPECT_EQ(socket.State(), kSckError);
  EXPECT_EQ(socket.SocketHandle(), -1);
  EXPECT_EQ(log.entries(), Log{"Error(10024,Too many open files.,CSocketUnit.SocketExists)@9"});
  socket.CloseSck();
  EXPECT_EQ(socket.State(), kSckClosed);

  loopback::TcpPeer peer;
  peer.start([](int fd) { loopback::wait_closed(fd); });
  // The failed attempt must leave nothing behind that keeps the same object from connecting
  // normally.
  EXPECT_TRUE(connect_to(socket, peer.port()));
  socket.CloseSck();
}

TEST(SocketTcp, LoaderStyleExchangeWithRawPackets) {
  // Requests through SendData, packets through the raw handle, replies taken
  // inside DataArrival.
  loopback::TcpPeer peer;
  QByteArray request;
  QByteArray packet;
  peer.start([&](int fd) {
    request = loopback::recv_exactly(fd, 7);
    loopback::send_all(fd, QByteArray("OK\r"));
    packet = loopback::recv_exactly(fd, 6);
    loopback::send_all(fd, QByteArray("ACK\r"));
    loopback::wait_closed(fd);
  });

  CSocketUnit socket;
  QString replies;
  std::vector<int> totals;
  // Every event empties the buffer, so each total counts one reply alone: 3 for "OK\r" and then 4
  // for "ACK\r". Left unread, the second total would be 7.
  socket.events.DataArrival = [&](int total) {
    totals.push_back(total);
    QString text;
    socket.GetData(text);
    replies += text;
  };
  ASSERT_TRUE(connect_to(socket, peer.port()));
  socket.SendData(QStringLiteral("START\r\n"));
  // Waiting for the first reply before sending the packet keeps the two replies from arriving as
  // one.
  ASSERT_TRUE(pump_until([&] { return replies == QStringLiteral("OK\r"); }));

  // The length is given because the packet starts with a zero byte, where a plain C string would
  // end.
  const QByteArray raw("\x00\x01\x00\x04\x00\x00", 6);
  int sent = 0;
  // No socket is passed: the module sends on its RawSocketHandle, which belongs to the socket
  // connected above.
  EXPECT_EQ(socket_module().send_raw(raw.constData(), static_cast<int>(raw.size()), &sent), 0);
  EXPECT_EQ(sent, 6);
  ASSERT_TRUE(pump_until([&] { return replies == QStringLiteral("OK\rACK\r"); }));
  EXPECT_EQ(totals, (std::vector<int>{3, 4}));
  socket.CloseSck();
  peer.join();
  EXPECT_EQ(request, QByteArray("START\r\n"));
  EXPECT_EQ(packet, raw);
}

TEST(SocketTcp, ErrorHandlerMayAskForTheMessageBox) {
  std::vector<std::string> boxes;
  // The callback belongs to the whole module and holds a reference to the local boxes, so it has
  // to be taken off before this test ends.
  socket_module().ShowMessageBox = [&](const QString& text, const QString& title) {
    boxes.push_back(title.toStdString() + ": " + text.toStdString());
  };
  // The first round leaves cancelDisplay as it was handed in, which means no box. The second sets
  // it to false and so asks for one.
  for (const bool show_box : {false, true}) {
    CSocketUnit socket;
    socket.events.Error = [&](int, QString&, int, const QString&, const QString&, int, bool& cancelDisplay) {
      if (show_box) cancelDisplay = false;
    };
    socket.Connect("127.0.0.1", loopback::closed_port());
    ASSERT_TRUE(pump_until([&] { return socket.State() == kSckError; }));
  }
  {
    CSocketUnit socket;  // no handler: no box
    socket.Connect("127.0.0.1", loopback::closed_port());
    ASSERT_TRUE(pump_until([&] { return socket.State() == kSckError; }));
  }
  socket_module().ShowMessageBox = nullptr;
  // Three connections failed, but only the handler that cleared cancelDisplay brings up a box. Its
  // title is the error source and its text the description.
  EXPECT_EQ(boxes, std::vector<std::string>{"CSocketUnit.PostSocket: Connection refused."});
}

// What has arrived is taken at once, without the message loop: DataArrival
// is raised with the bytes, nothing is raised when nothing came, and the
// read notification that follows in the loop raises nothing twice.
TEST(SocketTcp, ReceiveArrivedTakesDataWithoutTheMessageLoop) {
  loopback::TcpPeer peer;
  std::atomic<bool> go{false};
  std::atomic<bool> sent{false};
  std::atomic<bool> done{false};
  peer.start([&](int fd) {
    // Sent only once the client is connected and has found nothing, so
    // that no pass of the message loop before can take the bytes.
    loopback::wait_flag(go);
    loopback::send_all(fd, QByteArray("~01@PKT 1\r\n"));
    sent = true;
    loopback::wait_flag(done);
  });

  CSocketUnit socket;
  loopback::EventLog log;
  log.attach(socket);
  ASSERT_TRUE(connect_to(socket, peer.port()));
  // With nothing waiting the call returns 0 at once and raises no event.
  EXPECT_EQ(socket.receive_arrived(), 0);
  go = true;
  ASSERT_TRUE(loopback::wait_flag(sent));
  int taken = 0;
  // The peer's flag says only that the bytes were handed to its system, so the client may need a
  // moment. The loop polls up to 1000 times, 1 ms apart, without running the event loop.
  for (int i = 0; i < 1000 && taken == 0; ++i) {
    taken = socket.receive_arrived();
    if (taken == 0) usleep(1000);
  }
  EXPECT_EQ(taken, 11);
  EXPECT_EQ(log.entries(), (Log{"Connect@7", "DataArrival(11)@7"}));
  // The condition is never true, so the loop runs for the full 50 ms and handles the read
  // notification still pending for these bytes.
  pump_until([] { return false; }, 50);
  EXPECT_EQ(log.count("DataArrival"), 1);
  QString text;
  // receive_arrived moved the bytes into the buffer and did not use them up: the 11 it counted are
  // still there for GetData.
  EXPECT_EQ(socket.GetData(text), 11);
  EXPECT_EQ(text, QStringLiteral("~01@PKT 1\r\n"));
  // The peer is waiting for this flag, and the join below would otherwise be held up until that
  // wait ended.
  done = true;
  socket.CloseSck();
  peer.join();
}

// A handler that fails with an exception of its own ends the handling of that
// one notification: the program goes on and the next data still arrives.
TEST(SocketTcp, AHandlerThatThrowsEndsOnlyItsNotification) {
  loopback::TcpPeer peer;
  std::atomic<bool> sendMore{false};
  peer.start([&](int fd) {
    loopback::send_all(fd, QByteArray("one"));
    if (!loopback::wait_flag(sendMore)) return;
    loopback::send_all(fd, QByteArray("two"));
    loopback::wait_closed(fd);
  });
  CSocketUnit socket;
  int arrivals = 0;
  socket.events.DataArrival = [&](int) {
    // Only the first call throws, so a second arrival can be counted normally.
    if (++arrivals == 1) throw std::runtime_error("the owner's own failure");
  };
  ASSERT_TRUE(connect_to(socket, peer.port()));
  ASSERT_TRUE(pump_until([&] { return arrivals == 1; }));
  // The second piece is sent only after the handler has thrown, so it needs a notification of its
  // own.
  sendMore = true;
  ASSERT_TRUE(pump_until([&] { return arrivals == 2; }));
  QString text;
  // The bytes were in the buffer before the handler ran, so its exception lost none of them: 3 + 3
  // = 6.
  EXPECT_EQ(socket.GetData(text), 6);
  EXPECT_EQ(text, QStringLiteral("onetwo"));
  socket.CloseSck();
  peer.join();
}
