// The KX machine simulator's device side: every device command with its
// reply, state per machine on several loopback addresses, the fault
// switches, the address change and the transcript of raw request bytes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/kx_requests.h"
#include "tests/support/test_support.h"
#include "tools/kx-sim/simulator.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures with the steady clock, so a change of the system time cannot shorten or stretch a wait.
// Fractions of a millisecond are cut off.
long long ms_since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// A blocking client of one simulated machine; every wait is bounded.
class Client {
 public:
  // Does not fail the test when the connection is refused: the result is kept in connected_,
  // because some tests expect a refusal. Tests that need the machine assert connected() first.
  Client(const std::string& address, int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &peer.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0;
  }
  ~Client() { ::close(fd_); }
  bool connected() const { return connected_; }
  void send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise SIGPIPE
    // would end the whole test program. The request must go out in one call, as nothing here
    // resends a remainder.
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }
  // Everything that arrives until `lines` line ends (LF) came or `ms` passed;
  // each read is kept as it came.
  std::vector<std::string> reads(int lines, int ms = 2000) {
    std::vector<std::string> out;
    int seen = 0;
    const auto start = Clock::now();
    while (seen < lines && ms_since(start) < ms) {
      pollfd p{fd_, POLLIN, 0};
      // Polls in slices of 10 ms so that the loop condition can check the time limit between them.
      // Without this, recv would block for as long as a silent machine stays silent.
      if (::poll(&p, 1, 10) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      // 0 is an orderly close and a negative value an error such as a reset; both count as closed
      // by the peer. Whatever was read before is still returned.
      if (n <= 0) {
        closedByPeer_ = true;
        break;
      }
      out.emplace_back(buffer, static_cast<size_t>(n));
      // Line ends are counted over all reads, so a reply split in two still completes the wait,
      // and two replies in one read count as two. Only LF counts, which lets replies without CR
      // end the wait too.
      for (ssize_t i = 0; i < n; ++i) seen += buffer[i] == '\n';
    }
    return out;
  }
  // Joins the reads for tests that do not care where the reply was split. An empty string means
  // that nothing came within the time, which is how silence is tested.
  std::string reply(int lines = 1, int ms = 2000) {
    std::string all;
    for (const std::string& r : reads(lines, ms)) all += r;
    return all;
  }
  // The reply to one request.
  std::string ask(const std::string& request) {
    // The line end is added here, so callers pass the bare request. Tests that need other line
    // ends, or expect no reply, use send() and reply() themselves.
    send(request + "\r\n");
    return reply();
  }
  // Waits up to a second for the close and drops what is read meanwhile. A complete line would end
  // the wait before the close is seen, so call this only when no reply is due.
  bool closed_by_peer() {
    reads(1, 1000);
    return closedByPeer_;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closedByPeer_ = false;
};

// Sets the address alone; tests ask the running simulator for the port instead of assuming one.
kxsim::MachineOptions machine(const std::string& address) {
  kxsim::MachineOptions m;
  m.address = address;
  return m;
}

// Starts the simulator on construction and keeps the result in `started`, since a constructor
// cannot return it. Tests check it before connecting, and those about refused addresses expect
// false. The simulator lives as long as this object, so clients are declared after it and go
// first.
struct Sim {
  explicit Sim(std::vector<kxsim::MachineOptions> machines, const std::string& transcript = std::string()) {
    kxsim::Options o;
    o.machines = std::move(machines);
    o.transcriptPath = transcript;
    sim = std::make_unique<kxsim::Simulator>(o);
    started = sim->start();
  }
  std::unique_ptr<kxsim::Simulator> sim;
  bool started = false;
};

TEST(KxSimDevice, AnswersEveryDeviceCommand) {
  kxsim::MachineOptions m = machine("127.0.0.2");
  ASSERT_TRUE(m.profile.set("model", "KX-200"));
  // Two outputs means that the indexes 0 and 1 exist, so "#MON_TYPE? 2" and "#Y 1,202,2" below are
  // refused with ERR 003.
  ASSERT_TRUE(m.profile.set("outputs", "2"));
  ASSERT_TRUE(m.profile.set("name", "ROOM-LEFT-7"));
  ASSERT_TRUE(m.profile.set("monitor1", ""));
  // A number as key presets a register, and a suffix picks the channel: "202.1" set to 3 makes "#Y
  // 1,202,1" answer 3,1 while channel 0 still answers 0,0.
  ASSERT_TRUE(m.profile.set("212", "1"));
  ASSERT_TRUE(m.profile.set("202.1", "3"));
  Sim s({m});
  ASSERT_TRUE(s.started);
  Client c("127.0.0.2", s.sim->port());
  ASSERT_TRUE(c.connected());
  const struct {
    const char* request;
    const char* reply;
  } cases[] = {
      {"#MODEL?", "~01@MODEL KX-200\r\n"},
      {"#VERSION?", "~01@VERSION 3.12.1111\r\n"},
      {"#SN?", "~01@SN KX0000001\r\n"},
      {"#NET-MAC?", "~01@NET-MAC 00-1D-56-00-00-01\r\n"},
      {"#NAME?", "~01@NAME ROOM-LEFT-7\r\n"},
      {"#NET-MASK?", "~01@NET-MASK 255.0.0.0\r\n"},
      {"#NET-GATE?", "~01@NET-GATE 127.0.0.1\r\n"},
      {"#NET-DHCP?", "~01@NET-DHCP 0\r\n"},
      {"#NET-IP?", "~01@NET-IP 127.0.0.2\r\n"},
      {"# ", "~01@OK\r\n"},
      {"#MON_TYPE? 0", "~01@MON_TYPE 0 1 KX-MON 24,1920x1080\r\n"},
      {"#MON_TYPE? 1", "~01@MON_TYPE 1 0 NONE\r\n"},
      {"#MON_TYPE? 2", "~01@ERR 003 MON_TYPE? 2\r\n"},
      {"#Y 1,334,0", "~01@Y 1,334,0,0\r\n"},
      {"#Y 1,301,0", "~01@Y 1,301,10,0\r\n"},
      {"#Y 1,335,0", "~01@Y 1,335,0,0\r\n"},
      {"#Y 1,105,0", "~01@Y 1,105,0,0\r\n"},
      {"#Y 1,212", "~01@Y 1,212,1\r\n"},
      {"#Y 1,201", "~01@Y 1,201,0\r\n"},
      {"#Y 1,343", "~01@Y 1,343,0\r\n"},
      {"#Y 1,202,0", "~01@Y 1,202,0,0\r\n"},
      {"#Y 1,202,1", "~01@Y 1,202,3,1\r\n"},
      {"#Y 1,202,2", "~01@ERR 003 Y 1,202,2\r\n"},
      // writes echo their arguments and change the state
      {"#Y 0,105,1,0", "~01@Y 0,105,1,0\r\n"},
      {"#Y 1,105,0", "~01@Y 1,105,1,0\r\n"},
      {"#Y 0,343,7", "~01@Y 0,343,7\r\n"},
      {"#Y 1,343", "~01@Y 1,343,7\r\n"},
      {"#Y 0,343,11", "~01@ERR 003 Y 0,343,11\r\n"},
      {"#Y 0,202,2,1", "~01@Y 0,202,2,1\r\n"},
      {"#Y 1,202,1", "~01@Y 1,202,2,1\r\n"},
      {"#Y 0,212,0", "~01@Y 0,212,0\r\n"},
      {"#Y 0,201,5", "~01@Y 0,201,5\r\n"},
      {"#CPEDID 0", "~01@CPEDID 0,OK\r\n"},
      {"#Y 1,201", "~01@Y 1,201,255\r\n"},
      {"#CPEDID 1", "~01@CPEDID 1,ERR 005 no display\r\n"},
      // playback and programmes, per channel
      {"#Y 1,150,1", "~01@Y 1,150,0,1\r\n"},
      {"#Y 0,150,1,1", "~01@Y 0,150,1,1\r\n"},
      {"#Y 1,150,1", "~01@Y 1,150,1,1\r\n"},
      {"#Y 1,150,0", "~01@Y 1,150,0,0\r\n"},
      {"#Y 0,150,3,1", "~01@Y 0,150,3,1\r\n"},
      {"#Y 1,150,1", "~01@Y 1,150,3,1\r\n"},
      {"#Y 0,154,2,1", "~01@Y 0,154,2,1\r\n"},
      {"#Y 1,154,1", "~01@Y 1,154,2,1\r\n"},
      {"#Y 1,150,1", "~01@Y 1,150,1,1\r\n"},
      {"#Y 0,155,1,1", "~01@Y 0,155,1,1\r\n"},
      {"#Y 1,155,1", "~01@Y 1,155,1,1\r\n"},
      {"#Y 0,154,-1,1", "~01@ERR 003 Y 0,154,-1,1\r\n"},
      {"#Y 0,150,9,1", "~01@ERR 003 Y 0,150,9,1\r\n"},
      {"#Y 0,777,1", "~01@ERR 003 Y 0,777,1\r\n"},
      {"#Y 1,150,x", "~01@ERR 003 Y 1,150,x\r\n"},
      {"#NET-IP 1.2.3", "~01@ERR 003 NET-IP 1.2.3\r\n"},
      {"#FOO?", "~01@ERR 002 FOO?\r\n"},
  };
  // The order of the cases matters, as all run on one connection and later reads see earlier
  // writes. For example, channel 1 is set to 3 by "#Y 0,150,3,1" and reads 3,1; then "#Y
  // 0,154,2,1" selects programme 2, after which register 150 reads 1,1 without having been
  // written. Likewise register 201 is written as 5 but reads 255 after "#CPEDID 0".
  for (const auto& k : cases) EXPECT_EQ(c.ask(k.request), k.reply) << k.request;
  // The simulator's own view must hold the values last written over the socket, and refused writes
  // such as "#Y 0,154,-1,1" must not have changed them.
  EXPECT_EQ(s.sim->param("127.0.0.2", 154, 1), 2);
  EXPECT_EQ(s.sim->param("127.0.0.2", 202, 1), 2);
}

// The requests ZEB-Setup and Pellam build are answered in the forms they
// wait for: all three speak one vocabulary.
TEST(KxSimDevice, AnswersItsPeersRequestsInTheFormsTheyWaitFor) {
  using namespace kxproto;  // NOLINT(google-build-using-namespace)
  // The device is asked directly, without sockets or a running simulator. It keeps its state from
  // case to case.
  kxsim::Device device(kxsim::MachineProfile(), "127.0.0.9");
  struct Case {
    QString request;
    QString prefix;  // the reply begins with it
    QString rest;    // and goes on with it
    bool refused;
  };
  // Order matters here too: the write of kPlaybackPause to channel 3 reads back as 3,3, and the
  // programme change after it turns the same read into 1,3. One above kPlaybackPause is refused as
  // a value, and channel 4 as an output.
  const Case cases[] = {
      {QLatin1String(kProbeText), reply_prefix(QLatin1String(kProbeReply)), "", false},
      {write_register(kParamPlayback, kPlaybackPause, 3), write_reply_prefix(kParamPlayback), "3,3", false},
      {read_register(kParamPlayback, 3), read_reply_prefix(kParamPlayback), "3,3", false},
      {write_register(kParamProgramNow, 2, 3), write_reply_prefix(kParamProgramNow), "2,3", false},
      {read_register(kParamPlayback, 3), read_reply_prefix(kParamPlayback), "1,3", false},
      {write_register(kParamPlaybackLimit1, 40), write_reply_prefix(kParamPlaybackLimit1), "40", false},
      {write_register(kParamNoSignal, 10), write_reply_prefix(kParamNoSignal), "10", false},
      {write_register(kParamPlayback, kPlaybackPause + 1, 3), reply_prefix(QLatin1String(kRefusalMark)),
       " 003 Y 0,150,4,3", true},
      {read_register(kParamOutputMode, 4), reply_prefix(QLatin1String(kRefusalMark)), " 003 Y 1,202,4", true},
  };
  for (const Case& c : cases) {
    const QByteArray framed = frame(c.request);
    ASSERT_TRUE(framed.endsWith(kLineEnd));
    // answer() is given the request without its line end, so the two bytes checked above are cut
    // off first.
    const kxsim::Device::Answer a = device.answer(framed.chopped(2).toStdString());
    // The body comes without the start that every reply carries; it is put in front so that the
    // peers' own prefixes and is_refusal() see a reply as it would arrive.
    const QString reply = QLatin1String(kReplyStart) + QString::fromStdString(a.body);
    EXPECT_TRUE(reply.startsWith(c.prefix)) << reply.toStdString();
    EXPECT_EQ(is_refusal(reply), c.refused) << reply.toStdString();
    // Compares all that follows the prefix, so surplus text at the end fails as well.
    EXPECT_EQ(reply.mid(c.prefix.size()), c.rest) << reply.toStdString();
  }
}

TEST(KxSimDevice, MachinesOnSeveralAddressesShareAPortAndKeepTheirOwnState) {
  kxsim::MachineOptions a = machine("127.0.0.2"), b = machine("127.0.0.3"), c = machine("127.0.0.4");
  b.profile.set("model", "KX-100");
  Sim s({a, b, c});
  ASSERT_TRUE(s.started);
  const int port = s.sim->port();
  // One port serves all machines, so a client tells them apart by address alone.
  EXPECT_EQ(s.sim->port("127.0.0.3"), port);
  EXPECT_EQ(s.sim->port("127.0.0.4"), port);
  {
    Client one("127.0.0.2", port), two("127.0.0.3", port);  // open at the same time
    ASSERT_TRUE(one.connected() && two.connected());
    // Only the first machine is written to; the second must still read 0 for the same register and
    // channel while both connections are open.
    EXPECT_EQ(one.ask("#Y 0,150,1,0"), "~01@Y 0,150,1,0\r\n");
    EXPECT_EQ(two.ask("#MODEL?"), "~01@MODEL KX-100\r\n");
    EXPECT_EQ(two.ask("#Y 1,150,0"), "~01@Y 1,150,0,0\r\n");
    EXPECT_EQ(one.ask("#Y 1,150,0"), "~01@Y 1,150,1,0\r\n");
  }
  EXPECT_EQ(s.sim->param("127.0.0.2", 150, 0), 1);
  EXPECT_EQ(s.sim->param("127.0.0.3", 150, 0), 0);
  EXPECT_EQ(s.sim->connections("127.0.0.2"), 1);
  // Lists what the second machine alone saw; nothing of the other connection may appear in it.
  EXPECT_EQ(s.sim->connections("127.0.0.4"), 0);
  // The machine notes the close when it sees it; give it a bounded moment.
  const std::vector<std::string> expected{"CONNECT", "REQ #MODEL? nul=0", "REQ #Y 1,150,0 nul=0", "CLOSE client"};
  // One deadline for both waiting loops below, so together they take at most about five seconds.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (s.sim->transcript("127.0.0.3") != expected && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Checked again outside the loop, so that running out of time fails with the transcript as it
  // then stood.
  EXPECT_EQ(s.sim->transcript("127.0.0.3"), expected);
  // Both connections ended, one on each machine; the count is of all machines.
  while (s.sim->closes() < 2 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(s.sim->closes(), 2);
  // Without an address the transcript covers all machines and puts the address before each line.
  // The third machine was never contacted, so it must not show up.
  for (const std::string& line : s.sim->transcript())
    EXPECT_TRUE(line.rfind("127.0.0.2 ", 0) == 0 || line.rfind("127.0.0.3 ", 0) == 0) << line;
}

TEST(KxSimDevice, RefusesAddressesOutsideLoopbackAndTakenOnes) {
  // An address outside loopback makes start() return false.
  EXPECT_FALSE(Sim({machine("10.0.0.1")}).started);
  Sim first({machine("127.0.0.2")});
  ASSERT_TRUE(first.started);
  kxsim::MachineOptions same = machine("127.0.0.2");
  // The port is given outright to force the collision; the same address on another port would not
  // be taken.
  same.port = first.sim->port();
  EXPECT_FALSE(Sim({same}).started);
}

TEST(KxSimDevice, AddressChangeListensOnTheNewLoopbackAddress) {
  Sim s({machine("127.0.0.2")});
  ASSERT_TRUE(s.started);
  const int port = s.sim->port();
  {
    Client c("127.0.0.2", port);
    // The refusal leaves the machine where it is, so the next request can still move it.
    EXPECT_EQ(c.ask("#NET-IP 10.1.1.1"), "~01@NET-IP ERR 004 10.1.1.1\r\n");  // never leaves loopback
    EXPECT_EQ(c.ask("#NET-IP 127.0.0.9"), "~01@NET-IP 127.0.0.9\r\n");
    EXPECT_EQ(c.ask("#MODEL?"), "~01@MODEL KX-400\r\n");  // the open connection stays
  }
  // The reply arrives over the old connection, so it does not prove that the old listener has
  // gone; the pause allows for that before a connection there must fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(Client("127.0.0.2", port).connected());
  Client moved("127.0.0.9", port);
  ASSERT_TRUE(moved.connected());
  EXPECT_EQ(moved.ask("#NET-IP?"), "~01@NET-IP 127.0.0.9\r\n");
  // The simulator still finds the machine by the address it was started with and returns the one
  // it has now.
  EXPECT_EQ(s.sim->address("127.0.0.2"), "127.0.0.9");
}

// What one request brings with each fault switch: the reads as they came.
TEST(KxSimFaults, DeviceSideSwitches) {
  // Each case gets a simulator of its own, so no fault carries over to the next. The reads are
  // compared one by one, because where a reply is split is part of what some switches change.
  struct Case {
    const char* name;
    std::function<void(kxsim::Faults&)> set;
    std::string request;
    std::vector<std::string> reads;  // empty: nothing within the wait
    int lines = 1;
  } cases[] = {
      {"plain", [](kxsim::Faults&) {}, "#MODEL?", {"~01@MODEL KX-400\r\n"}},
      {"no reply", [](kxsim::Faults& f) { f.noReply = {"MODEL?"}; }, "#MODEL?", {}},
      {"no reply to another", [](kxsim::Faults& f) { f.noReply = {"NAME?"}; }, "#MODEL?", {"~01@MODEL KX-400\r\n"}},
      {"deaf", [](kxsim::Faults& f) { f.deaf = true; }, "#MODEL?", {}},
      {"split", [](kxsim::Faults& f) { f.splitReply = true; }, "#MODEL?", {"~01@MODEL", " KX-400\r\n"}},
      {"split after a text",
       [](kxsim::Faults& f) {
         // Of the texts listed, the one that the reply begins with sets the cut: a MODEL reply is
         // split behind "~01@MODEL " and the NAME entry has no effect. In the plain split case
         // above, the blank goes to the second part instead.
         f.splitReply = true;
         f.splitAfter = {"~01@NAME ", "~01@MODEL "};
       },
       "#MODEL?",
       {"~01@MODEL ", "KX-400\r\n"}},
      {"wrong prefix", [](kxsim::Faults& f) { f.replyPrefix = "~02@"; }, "#MODEL?", {"~02@MODEL KX-400\r\n"}},
      {"wrong case", [](kxsim::Faults& f) { f.wrongCase = true; }, "#MODEL?", {"~01@model kx-400\r\n"}},
      {"lf only", [](kxsim::Faults& f) { f.lfOnly = true; }, "#MODEL?", {"~01@MODEL KX-400\n"}},
      {"refuse", [](kxsim::Faults& f) { f.refuse = {"Y 0,201"}; }, "#Y 0,201,3", {"~01@ERR 003 Y 0,201,3\r\n"}},
      {"refuse with echo",
       [](kxsim::Faults& f) { f.refuseEcho = {"Y 0,201"}; },
       "#Y 0,201,3",
       {"~01@Y 0,201,3,ERR 003\r\n"}},
      {"two in one",
       [](kxsim::Faults& f) { f.pairReplies = true; },
       "#MODEL?\r\n#NAME?",
       {"~01@MODEL KX-400\r\n~01@NAME KX-DEVICE\r\n"},
       2},
  };
  for (const Case& k : cases) {
    kxsim::MachineOptions m = machine("127.0.0.2");
    k.set(m.faults);
    Sim s({m});
    ASSERT_TRUE(s.started) << k.name;
    Client c("127.0.0.2", s.sim->port());
    // Adds only the last line end. In the case of two requests the text already holds one between
    // them, so both leave in a single send.
    c.send(k.request + "\r\n");
    // A case that expects silence has to sit out its whole wait, hence the shorter 400 ms; the
    // others return as soon as their last line end is in.
    EXPECT_EQ(c.reads(k.lines, k.reads.empty() ? 400 : 2000), k.reads) << k.name;
  }
}

TEST(KxSimFaults, LateGreetingCloseAndMute) {
  QTemporaryDir dir;
  kxsim::MachineOptions m = machine("127.0.0.2");
  m.faults.lateReply = {{"NAME?", 300}};
  m.faults.greeting = "~01@HELLO";
  // Counts every request received, answered or not: NAME? is the first, the muted MODEL? the
  // second, the answered one the third, and the last one closes the connection.
  m.faults.closeAfterRequests = 4;
  // The switch is the file's existence, looked up while the simulator runs: the test creates it to
  // silence the machine and removes it to bring the replies back.
  m.faults.muteFile = dir.filePath("mute").toStdString();
  Sim s({m});
  ASSERT_TRUE(s.started);
  Client c("127.0.0.2", s.sim->port());
  // The greeting comes unasked and has to be read first, or it would be taken for the reply to
  // NAME?.
  EXPECT_EQ(c.reply(), "~01@HELLO\r\n");
  const auto start = Clock::now();
  EXPECT_EQ(c.ask("#NAME?"), "~01@NAME KX-DEVICE\r\n");
  // Only the lower bound is exact; the upper one is the 2 s that ask() waits.
  EXPECT_GE(ms_since(start), 300);
  testsupport::write_file(dir.filePath("mute"), "1");
  c.send("#MODEL?\r\n");
  EXPECT_EQ(c.reply(1, 300), "");
  QFile::remove(dir.filePath("mute"));
  EXPECT_EQ(c.ask("#MODEL?"), "~01@MODEL KX-400\r\n");
  c.send("#MODEL?\r\n");  // the fourth request: closed without a reply
  EXPECT_TRUE(c.closed_by_peer());
}

// New switches take effect on a connection that is already open, and set_faults replaces the whole
// set: a default Faults ends the silence.
TEST(KxSimFaults, ChangedWhileRunning) {
  Sim s({machine("127.0.0.2")});
  ASSERT_TRUE(s.started);
  Client c("127.0.0.2", s.sim->port());
  EXPECT_EQ(c.ask("#MODEL?"), "~01@MODEL KX-400\r\n");
  kxsim::Faults silent;
  silent.deaf = true;
  s.sim->set_faults("127.0.0.2", silent);
  c.send("#MODEL?\r\n");
  EXPECT_EQ(c.reply(1, 300), "");
  s.sim->set_faults("127.0.0.2", kxsim::Faults());
  EXPECT_EQ(c.ask("#MODEL?"), "~01@MODEL KX-400\r\n");
}

TEST(KxSimTranscript, RecordsEveryRequestsRawBytes) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("t.txt").toStdString();
  Sim s({machine("127.0.0.2"), machine("127.0.0.3")}, file);
  ASSERT_TRUE(s.started);
  {
    Client c("127.0.0.3", s.sim->port());
    // The length is given because a string made from the literal alone would stop at the NUL; the
    // five bytes are '#', blank, CR, LF and NUL.
    c.send(std::string("# \r\n\0", 5));
    // Waiting for each reply keeps the requests apart, so each arrives on its own.
    c.reply();
    // A lone CR has to end a request as well.
    c.send("#MODEL?\r");
    c.reply();
    c.send("#Y 1,150,0\r\n");
    c.reply();
  }
  const auto r = s.sim->requests("127.0.0.3");
  ASSERT_EQ(r.size(), 3u);
  // The NUL behind the line end is kept in the raw bytes of the request it follows, while the text
  // holds neither it nor the line end.
  EXPECT_EQ(r[0].raw, std::string("# \r\n\0", 5));
  EXPECT_EQ(r[0].text, "# ");
  EXPECT_EQ(r[1].raw, "#MODEL?\r");
  EXPECT_EQ(r[2].raw, "#Y 1,150,0\r\n");
  EXPECT_EQ(r[0].connection, r[2].connection);
  EXPECT_TRUE(s.sim->requests("127.0.0.2").empty());
  // The file is read while the simulator still runs, so its last lines are given a moment to get
  // there.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const QString text = QString::fromLatin1(testsupport::read_file(QString::fromStdString(file)));
  // The file shows control bytes as escapes, so each request stays on one line, and nul= gives the
  // number of NUL bytes.
  EXPECT_TRUE(text.contains("127.0.0.3 REQ #  nul=1\n127.0.0.3 RAW # \\r\\n\\0\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("127.0.0.3 RAW #Y 1,150,0\\r\\n\n"));
}

TEST(KxSimProgram, ListensOnEveryAddressGivenWithItsOwnSettings) {
  QProcess p;
  p.setProgram(testsupport::bin_dir() + "/kx-sim");
  p.setArguments(
      {"--set", "outputs=2", "--listen", "127.0.0.2:0", "--set", "model=KX-200", "--listen", "127.0.0.3", "--deaf"});
  p.start();
  ASSERT_TRUE(p.waitForStarted(5000));
  QStringList lines;
  const auto start = Clock::now();
  while (lines.size() < 2 && ms_since(start) < 5000) {
    // Output may come in pieces; canReadLine() makes sure that only whole lines are taken, and the
    // outer loop limits the wait to five seconds.
    p.waitForReadyRead(100);
    while (p.canReadLine()) lines << QString::fromLatin1(p.readLine()).trimmed();
  }
  ASSERT_EQ(lines.size(), 2);
  ASSERT_TRUE(lines[0].startsWith("listening 127.0.0.2:"));
  const int port = lines[0].section(':', 1).toInt();
  EXPECT_EQ(lines[1], QString("listening 127.0.0.3:%1").arg(port));
  {
    Client a("127.0.0.2", port);
    EXPECT_EQ(a.ask("#MODEL?"), "~01@MODEL KX-200\r\n");
    EXPECT_EQ(a.ask("#Y 1,202,1"), "~01@Y 1,202,0,1\r\n");  // two outputs, from the shared setting
    Client b("127.0.0.3", port);
    ASSERT_TRUE(b.connected());
    // The deaf machine accepts the connection but never answers, which differs from not listening.
    b.send("#MODEL?\r\n");
    EXPECT_EQ(b.reply(1, 300), "");
  }
  // On Unix this sends SIGTERM; the program has to end by itself within the time.
  p.terminate();
  EXPECT_TRUE(p.waitForFinished(5000));

  // Each of these must end the program with the usage code 2 instead of leaving it listening.
  for (const QStringList& bad : {QStringList{"--bogus"}, QStringList{"--set", "outputs=17"},
                                 QStringList{"--late", "MODEL?"}, QStringList{"--listen", "127.0.0.2:x"}}) {
    const auto run = testsupport::run_program("kx-sim", bad, QDir::tempPath(), 5000);
    EXPECT_EQ(run.exitCode, 2) << bad.join(' ').toStdString();
  }
  const auto help = testsupport::run_program("kx-sim", {"--help"}, QDir::tempPath(), 5000);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains("--no-reply PREFIX"));
}

}  // namespace
