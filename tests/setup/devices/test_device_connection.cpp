// One device connection against simulated machines: connecting with a
// bounded number of tries, a request and its reply, replies that come late,
// in pieces, in pairs, with LF-only ends or after a greeting, the machine
// wizard's line rule, no reply within the wait and its whole-second
// deadline, a refused connection and an aborted wait.

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

#include "setup/devices/device_commands.h"
#include "setup/devices/device_connection.h"
#include "tests/setup/devices/devices_fixture.h"

namespace {

using namespace devices;
using devices_test::DevicesTest;
using devices_test::machine;

class DeviceConnectionTest : public DevicesTest {
 protected:
  // Connects to the machine at 127.0.0.2 with the given faults.
  DeviceConnection& connected(const kxsim::Faults& faults = kxsim::Faults()) {
    kxsim::MachineOptions m = machine("127.0.0.2", "KX-200", 2);
    m.faults = faults;
    m.profile.params["202.1"] = 2;
    start_sim({m});
    EXPECT_TRUE(link.connect_to("127.0.0.2", port(), 20));
    return link;
  }
  DeviceConnection link;
};

TEST_F(DeviceConnectionTest, ACommandAndItsReply) {
  connected();
  EXPECT_EQ(link.query(identity_query("MODEL"), "~01@MODEL "), "KX-200");
  EXPECT_EQ(link.status(), LinkStatusCode::kOk);
  EXPECT_EQ(link.last_reply(), "~01@MODEL KX-200");
  EXPECT_EQ(link.query(read_register(kParamOutputMode, 1), read_reply_prefix(kParamOutputMode)), "2,1");
  ASSERT_EQ(sim->requests("127.0.0.2").size(), 2u);
  EXPECT_EQ(sim->requests("127.0.0.2")[0].raw, "#MODEL?\r\n");
  EXPECT_EQ(sim->connections("127.0.0.2"), 1);
}

TEST_F(DeviceConnectionTest, RepliesThatComeOddlyAreStillTaken) {
  std::vector<std::pair<const char*, kxsim::Faults>> cases(5);
  cases[0].first = "late";
  cases[0].second.lateReply = {{"NAME?", 400}};
  cases[1].first = "split in two writes";
  cases[1].second.splitReply = true;
  cases[2].first = "one byte per write";
  cases[2].second.splitBytes = true;
  cases[3].first = "LF-only line ends";
  cases[3].second.lfOnly = true;
  cases[4].first = "after a greeting";
  cases[4].second.greeting = "~01@HELLO";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    connected(c.second);
    EXPECT_EQ(link.query(identity_query("NAME"), "~01@NAME "), "KX-DEVICE");
    EXPECT_EQ(link.status(), LinkStatusCode::kOk);
    sim->stop();
    sim.reset();
  }
}

TEST_F(DeviceConnectionTest, TwoRepliesInOneReadAreBothTaken) {
  kxsim::Faults f;
  f.pairReplies = true;
  connected(f);
  link.send_command(identity_query("SN"));  // its reply waits for the next one
  link.send_command(identity_query("NAME"));
  ASSERT_TRUE(link.wait_reply(2, "~01@SN "));
  EXPECT_EQ(link.last_reply(), "~01@SN KX0000001");
  ASSERT_TRUE(link.wait_reply(2, "~01@NAME "));
  EXPECT_EQ(link.last_reply(), "~01@NAME KX-DEVICE");
}

TEST_F(DeviceConnectionTest, LinesOfAnotherPrefixOrCaseAreDropped) {
  kxsim::Faults f;
  f.wrongCase = true;
  connected(f);
  link.set_clock(devices_test::fast_clock(10));
  EXPECT_EQ(link.query(identity_query("NAME"), "~01@NAME "), "");
  EXPECT_EQ(link.status(), LinkStatusCode::kNoReply);
  // Any line is taken with an empty prefix.
  link.send_command(identity_query("NAME"));
  ASSERT_TRUE(link.wait_reply(1, ""));
  EXPECT_EQ(link.last_reply(), "~01@name kx-device");
}

TEST_F(DeviceConnectionTest, AReplyLateBeyondTheWaitDoesNotAnswerTheNextRequest) {
  kxsim::Faults f;
  f.lateReply = {{"Y 1,202,0", 900}};
  connected(f);
  link.set_clock(devices_test::fast_clock(4));  // 2 s of waiting (to 3 s) pass in 0.5 s (to 0.75 s)
  EXPECT_EQ(link.query(read_register(kParamOutputMode, 0), read_reply_prefix(kParamOutputMode)), "");
  EXPECT_EQ(link.status(), LinkStatusCode::kNoReply);
  ASSERT_TRUE(devices_test::pump_until([&] { return link.has_line(); }));  // the late one
  EXPECT_EQ(link.query(read_register(kParamOutputMode, 1), read_reply_prefix(kParamOutputMode)), "2,1");
}

TEST_F(DeviceConnectionTest, TheWizardsLinesEndAtCrOrBar) {
  DeviceConnection wizard(nullptr, ReplyRule::kWizardLines);
  wizard.set_clock(devices_test::fast_clock(10));
  kxsim::MachineOptions m = machine("127.0.0.2", "KX-200", 2);
  m.profile.name = "ROOM|7";
  start_sim({m});
  ASSERT_TRUE(wizard.connect_to("127.0.0.2", port(), 20));
  EXPECT_EQ(wizard.query(identity_query("NAME"), "~01@NAME "), "ROOM");
  EXPECT_EQ(wizard.query(identity_query("MODEL"), "~01@MODEL "), "KX-200");  // "7" came first and was dropped
  kxsim::Faults f;
  f.lfOnly = true;
  sim->set_faults("127.0.0.2", f);
  EXPECT_EQ(wizard.query(identity_query("MODEL"), "~01@MODEL "), "");  // LF alone ends no line
  EXPECT_EQ(wizard.status(), LinkStatusCode::kNoReply);
  EXPECT_EQ(wizard.wizard_lines().line_buffer(), "~01@MODEL KX-200\n");
}

// The deadline is counted in whole seconds: a wait of n seconds ends once
// the second after the one it was due in has begun.
TEST_F(DeviceConnectionTest, AWaitEndsInTheSecondAfterItsDeadline) {
  kxsim::Faults f;
  f.deaf = true;
  connected(f);
  struct Case {
    int seconds;
    qint64 start;  // ms of the clock before the wait reads it (each reading adds 10)
    qint64 until;  // when it ends
  };
  const Case cases[] = {{1, 1000, 3000}, {1, 1980, 3000}, {0, 1000, 4000}, {-3, 1500, 4000}};
  for (const Case& c : cases) {
    auto clockMs = std::make_shared<qint64>(c.start);
    link.set_clock([clockMs] { return *clockMs += 10; });
    link.set_status(LinkStatusCode::kOk);
    EXPECT_FALSE(link.wait_reply(c.seconds, "~01@MODEL"));
    EXPECT_EQ(link.status(), LinkStatusCode::kNoReply);
    EXPECT_GE(*clockMs, c.until) << c.seconds << " " << c.start;
    EXPECT_LT(*clockMs, c.until + 50) << c.seconds << " " << c.start;
  }
}

TEST_F(DeviceConnectionTest, NoReplyWithinTheWait) {
  kxsim::Faults f;
  f.deaf = true;
  connected(f);
  link.set_clock(devices_test::fast_clock(10));
  for (const int seconds : {0, 1}) {
    QElapsedTimer t;
    t.start();
    link.set_status(LinkStatusCode::kOk);
    link.send_command(identity_query("MODEL"));
    EXPECT_FALSE(link.wait_reply(seconds, "~01@MODEL"));
    EXPECT_EQ(link.status(), LinkStatusCode::kNoReply);
    EXPECT_GE(t.elapsed(), (seconds <= 0 ? 2000 : 1000) / 10 - 5) << seconds;
  }
}

TEST_F(DeviceConnectionTest, RefusedConnectionsAndUnusableAddresses) {
  start_sim({machine("127.0.0.2")});
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(link.connect_to("127.0.0.3", port(), 100));  // nothing listens there
  EXPECT_EQ(link.status(), LinkStatusCode::kNoConnection);
  EXPECT_LT(t.elapsed(), 2000);  // refused at once, not after 100 tries
  for (const char* host : {"", "bad host", "1.2.3.4:5", "host;rm"}) {
    EXPECT_FALSE(link.open(host, port())) << host;
    EXPECT_FALSE(link.connect_to(host, port(), 2)) << host;
  }
  EXPECT_FALSE(link.open("127.0.0.2", 0));
  EXPECT_FALSE(link.open("127.0.0.2", 70000));
  EXPECT_TRUE(usable_host("localhost"));
  EXPECT_TRUE(usable_host("ROOM-LEFT-7"));
}

// A connection the machine closes instead of answering gives no reply, as
// a silent one does, when the wait's deadline has passed.
TEST_F(DeviceConnectionTest, AConnectionLostMidRunGivesNoReplyAtTheDeadline) {
  kxsim::Faults f;
  f.closeAfterRequests = 1;
  connected(f);
  link.set_clock(devices_test::fast_clock(10));
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(link.query(identity_query("MODEL"), "~01@MODEL"), "");
  EXPECT_EQ(link.status(), LinkStatusCode::kNoReply);
  EXPECT_GE(t.elapsed(), 200);  // the wait's 2 s on a clock ten times as fast
  EXPECT_FALSE(link.is_connected());
}

TEST_F(DeviceConnectionTest, AnAbortEndsTheWaitAtOnceAndKeepsLaterOnesShort) {
  kxsim::Faults f;
  f.deaf = true;
  connected(f);
  QTimer::singleShot(100, &link, [this] { link.abort_waits(); });
  QElapsedTimer t;
  t.start();
  link.send_command(identity_query("MODEL"));
  EXPECT_FALSE(link.wait_reply(2, "~01@MODEL"));
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_FALSE(link.connect_to("127.0.0.2", port(), 20));
  link.clear_abort();
  EXPECT_TRUE(link.connect_to("127.0.0.2", port(), 20));
}

}  // namespace
