// The server over loopback: framing and order, one request a step, app
// states, the deferred render and load with their notices, re-entry while a
// command lets the message loop run, connections (newest wins, peers not
// allowed, oversized and broken requests), and switching it off and on.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>

#include "setup/control/control_protocol.h"
#include "setup/control/control_server.h"
#include "setup/workspace/languages.h"
#include "tests/setup/control/control_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using control::ControlServer;
using workspace::owner;

bool pump_until(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
  return true;
}
void pump_for(int ms) {
  pump_until([] { return false; }, ms);
}

quint16 free_port() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// A controller on loopback; `from` chooses its own address.
class Client {
 public:
  explicit Client(quint16 port, const QString& from = QStringLiteral("127.0.0.1")) {
    socket.bind(QHostAddress(from), 0);
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.waitForConnected(3000);
  }
  void send(const QByteArray& bytes) {
    socket.write(bytes);
    socket.flush();
  }
  // The reply lines received so far, without "~01@" and CR LF.
  QStringList lines() {
    received += socket.readAll();
    QStringList out;
    for (const QByteArray& line : received.split('\n')) {
      if (line.startsWith("~01@")) out << QString::fromLatin1(line.mid(4, line.size() - 5));
    }
    return out;
  }
  bool wait_lines(int n, int ms = 5000) {
    return pump_until([&] { return lines().size() >= n; }, ms);
  }
  bool closed() { return socket.state() == QAbstractSocket::UnconnectedState; }

  QTcpSocket socket;
  QByteArray received;
};

class ControlServerTest : public control_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
      w.startup.ControlEnabled = true;
      w.startup.ControlPort = free_port();
    });
    server = std::make_unique<ControlServer>(workspace::owner(), host);
    server->set_listen_address(QHostAddress::LocalHost);
    server->step();  // opens the listener
    ASSERT_TRUE(server->listening());
  }
  void TearDown() override {
    server.reset();
    ControlTest::TearDown();
  }
  quint16 port() const { return owner().state().startup.ControlPort; }
  // Steps until the client holds n lines.
  bool step_until(Client& c, int n) {
    return pump_until([&] {
      server->step();
      return c.lines().size() >= n;
    });
  }
  // Lets the data arrive, then one step.
  void arrive_and_step(int ms = 50) {
    pump_for(ms);
    server->step();
  }

  std::unique_ptr<ControlServer> server;
};

TEST_F(ControlServerTest, OneRequestAStepInOrder) {
  EXPECT_EQ(server->status_text(), "Controller not connected");
  Client c(port());
  c.send("#\rmodel?\r\nSN?\r");
  // All three requests arrived (a loaded machine may take longer than a pause).
  ASSERT_TRUE(pump_until([] { return owner().state().control.ReceiveBuffer.count(QLatin1Char('|')) == 3; }));
  server->step();
  ASSERT_TRUE(c.wait_lines(1));
  EXPECT_EQ(c.lines(), QStringList{"OK"});  // one per step
  server->step();
  server->step();
  ASSERT_TRUE(c.wait_lines(3));
  EXPECT_EQ(c.lines(), (QStringList{"OK", "MODEL \"Tolsey ZEB Setup Application\"", "SN \"1\""}));
  EXPECT_EQ(c.received.left(6), QByteArray("~01@OK"));
  EXPECT_TRUE(c.received.endsWith("\r\n"));
  server->step();  // the status shows the step before
  EXPECT_EQ(server->status_text(), "Controller connected, IP: 127.0.0.1\r\nTotal commands received: " +
                                       QString::number(owner().state().control.DataArrivals) +
                                       "\r\nLast command: SN?\r\nLast reply: SN \"1\"");
}

TEST_F(ControlServerTest, CommandsWaitWhileBusyQueriesDoNot) {
  open("News");
  Client c(port());
  for (const workspace::AppStateCode state :
       {workspace::AppStateCode::kUserActive, workspace::AppStateCode::kBusyRenderLoad,
        workspace::AppStateCode::kBusyScheduling}) {
    owner().change(workspace::Aspect::kAppState, [&](workspace::Workspace& w) { w.control.AppState = state; });
    c.received.clear();
    c.send("ZEB-MACHINE-STOP\rcant\rzeb-app-state?\rZEB-OVERLAY?\r");
    ASSERT_TRUE(step_until(c, 4));
    const QString err6 = "ERR 6 - application can not execute commands while in non-idle mode";
    EXPECT_EQ(c.lines().mid(0, 2), (QStringList{err6, err6}));
    EXPECT_TRUE(c.lines()[2].startsWith(QStringLiteral("ZEB-APP-STATE %1,").arg(static_cast<int32_t>(state))));
    EXPECT_EQ(c.lines()[3], "ZEB-OVERLAY \"News\"");
  }
}

TEST_F(ControlServerTest, DeferredRenderAndItsNotice) {
  open("News");
  Client c(port());
  host.duringRun = [&] {
    host.progress = 40;
    c.send("ZEB-APP-STATE?\rZEB-MACHINE-STOP\r");
    pump_until([&] { return c.lines().size() >= 4; });  // the server's own timer runs meanwhile
  };
  server->start();
  c.send("ZEB-RENDER\rZEB-SAVE-SETTINGS\r");
  ASSERT_TRUE(c.wait_lines(5, 8000)) << c.lines().join(" | ").toStdString();
  c.send("ZEB-APP-STATE?\r");
  ASSERT_TRUE(c.wait_lines(6));
  const QString err6 = "ERR 6 - application can not execute commands while in non-idle mode";
  EXPECT_EQ(c.lines(), (QStringList{"ZEB-RENDER 1,STARTED", err6, "ZEB-APP-STATE 2,40%,BUSY RENDER-LOAD", err6,
                                    "ZEB-RENDER 0,FINISHED", "ZEB-APP-STATE 0,READY"}));
  EXPECT_EQ(host.calls, (QStringList{"render"}));  // the save came in the gap and was refused
  EXPECT_EQ(owner().state().options.Unattended, workspace::UnattendedCode::kInteractive);
}

TEST_F(ControlServerTest, DeferredLoadRunsOnceAndNamesItsPlay) {
  open("News");
  Client c(port());
  c.send("ZEB-LOAD-PLAY\r");
  arrive_and_step();
  ASSERT_TRUE(c.wait_lines(1));
  EXPECT_TRUE(server->go_pending());
  server->go_step();
  server->go_step();  // a second tick starts nothing
  server->step();
  ASSERT_TRUE(c.wait_lines(2));
  EXPECT_EQ(c.lines(), (QStringList{"ZEB-LOAD-PLAY 1,STARTED", "ZEB-LOAD-PLAY 0,FINISHED"}));
  EXPECT_EQ(host.calls, (QStringList{"play-after on", "load"}));
  server->step();  // the status names the notice by its word
  EXPECT_TRUE(server->status_text().endsWith("Last reply: ZEB-LOAD-PLAY")) << server->status_text().toStdString();

  // A run the operator started in the gap is not doubled.
  c.send("ZEB-LOAD\r");
  arrive_and_step();
  host.active = true;
  server->go_step();
  host.active = false;
  server->step();
  ASSERT_TRUE(c.wait_lines(4));
  EXPECT_EQ(c.lines().mid(2), (QStringList{"ZEB-LOAD 1,STARTED", "ZEB-LOAD 0,FINISHED"}));
  EXPECT_EQ(host.calls.count("load"), 1);
}

// A run that failed ends with its reason, never as finished; the next run
// that goes through is finished again.
TEST_F(ControlServerTest, AFailedRunEndsWithItsReason) {
  open("News");
  struct Case {
    QByteArray command;
    QString reason;
    QString notice;
  };
  const Case cases[] = {
      {"ZEB-RENDER", "3000 cannot write ./label.0000.png: Disk full",
       "ZEB-RENDER ERR 27 - failed: 3000 cannot write ./label.0000.png: Disk full"},
      {"ZEB-LOAD", "the load failed: A01: no load result was written (0 KB free on its disk)",
       "ZEB-LOAD ERR 27 - failed: the load failed: A01: no load result was written (0 KB free on its disk)"},
      {"ZEB-LOAD-PLAY", "the load failed: A01: playback not started, the machine refused the start request",
       "ZEB-LOAD-PLAY ERR 27 - failed: the load failed: A01: playback not started, the machine refused the start "
       "request"},
      {"ZEB-RENDER", "", "ZEB-RENDER 0,FINISHED"},
  };
  Client c(port());
  int expected = 0;
  for (const Case& k : cases) {
    host.duringRun = [&] {
      owner().change(workspace::Aspect::kResults, [&](workspace::Workspace& w) {
        workspace::RunFailure& f = k.command == "ZEB-RENDER" ? w.runs.renderFailure : w.runs.loadFailure;
        f.Reason = k.reason;
      });
    };
    c.send(k.command + "\r");
    arrive_and_step();
    server->go_step();
    server->step();
    expected += 2;
    ASSERT_TRUE(c.wait_lines(expected)) << c.lines().join(" | ").toStdString();
    EXPECT_EQ(c.lines()[expected - 1], k.notice) << k.command.constData();
  }
}

// Texts that hold line breaks never forge a reply: a message of the
// language file whose "|" becomes CR LF, a programme's name and the
// application's identifier with CR or LF in them. Every reply arrives as
// one line; the help text keeps its own lines.
TEST_F(ControlServerTest, EveryReplyIsOneLineWhateverTextItCarries) {
  open("News");
  ASSERT_TRUE(write(programFolder() + "KX-Labels_XX.lng",
                    workspace_test::crlf({";test", "Language=Test",
                                          QStringLiteral("Message=MSG(%1)").arg(workspace::msg::kLoadFailed),
                                          "Caption=the load failed: %1|~01@ZEB-LOAD 0,FINISHED"})));
  workspace::restore_language_file(workspace::owner(), QStringLiteral("XX"));
  workspace::load_default_MSG(workspace::owner());
  const QString forged = workspace::MSG(workspace::owner().state().messages, {workspace::msg::kLoadFailed, {"disk"}});
  ASSERT_TRUE(forged.contains("\r\n~01@")) << forged.toStdString();
  owner().change(workspace::Aspect::kStartup,
                 [&](workspace::Workspace& w) { w.startup.ControlSN = QStringLiteral("id\n~01@SN \"x\""); });
  owner().change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) {
    w.programmes.Programmes.append(workspace::Programme());
    w.programmes.Programmes[1].Program = QStringLiteral("Main\r~01@ZEB-LOAD 0,FINISHED");
  });
  host.link.online_program = 1;

  Client c(port());
  host.duringRun = [&] {
    owner().change(workspace::Aspect::kResults, [&](workspace::Workspace& w) { w.runs.loadFailure.Reason = forged; });
  };
  c.send("ZEB-LOAD\r");
  arrive_and_step();
  server->go_step();
  server->step();
  ASSERT_TRUE(c.wait_lines(2));
  for (const QByteArray request : {"SN?", "ZEB-PROGRAM?", "HELP"}) {
    c.send(request + "\r");
    arrive_and_step();
  }
  ASSERT_TRUE(pump_until([&] { return c.lines().size() >= 5 && c.received.count("\r\n") >= 5 + 32; }))
      << c.received.toStdString();
  pump_for(100);
  c.lines();
  const QList<QByteArray> lines = c.received.split('\n');
  EXPECT_EQ(lines[0], "~01@ZEB-LOAD 1,STARTED\r");
  EXPECT_EQ(lines[1], "~01@ZEB-LOAD ERR 27 - failed: the load failed: disk  ~01@ZEB-LOAD 0,FINISHED\r");
  EXPECT_EQ(lines[2], "~01@SN \"id ~01@SN \"x\"\"\r");
  EXPECT_EQ(lines[3], "~01@ZEB-PROGRAM 1,\"Main ~01@ZEB-LOAD 0,FINISHED\"\r");
  EXPECT_EQ(lines[4], "~01@HELP\r");
  // Each line ends in CR LF, and the only lines that begin as replies do
  // are the replies themselves.
  EXPECT_EQ(c.received.count("\r\n"), c.received.count('\r'));
  EXPECT_EQ(c.received.count("\r\n"), c.received.count('\n'));
  int replies = 0;
  for (const QByteArray& line : lines) replies += line.startsWith("~01@");
  EXPECT_EQ(replies, 5);
}

TEST_F(ControlServerTest, ACommandThatLetsTheLoopRunIsNotReentered) {
  open("News");
  Client c(port());
  host.duringSave = [&] {
    c.send("MODEL?\r");
    pump_for(400);  // four periods of the server's timer
  };
  server->start();
  c.send("ZEB-SAVE-SETTINGS\r");
  ASSERT_TRUE(c.wait_lines(2));
  EXPECT_EQ(c.lines(), (QStringList{"ZEB-SAVE-SETTINGS OK", "MODEL \"Tolsey ZEB Setup Application\""}));
}

TEST_F(ControlServerTest, ConnectionsNewestWinsOthersRefused) {
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.ControlAllowed = "127.0.0.1"; });
  Client first(port());
  first.send("#\r");
  arrive_and_step();
  ASSERT_TRUE(first.wait_lines(1));
  const int arrivals = owner().state().control.DataArrivals;

  Client stranger(port(), "127.0.0.2");
  EXPECT_TRUE(pump_until([&] { return stranger.closed(); }));
  server->step();
  EXPECT_TRUE(server->status_text().endsWith("Refused a controller at 127.0.0.2"));
  first.send("SN?\r");
  arrive_and_step();
  ASSERT_TRUE(first.wait_lines(2));  // still served

  Client second(port());
  EXPECT_TRUE(pump_until([&] { return first.closed(); }));
  second.send("#\r");
  arrive_and_step();
  ASSERT_TRUE(second.wait_lines(1));
  EXPECT_GT(owner().state().control.DataArrivals, arrivals);  // keeps counting
}

TEST_F(ControlServerTest, BadInputNeverStopsTheServer) {
  {
    Client flood(port());
    const QByteArray chunk(1024 * 1024, 'A');
    for (int i = 0; i < 10 && !flood.closed(); ++i) {
      flood.send(chunk);
      pump_for(20);
    }
    EXPECT_TRUE(pump_until([&] { return flood.closed(); }));
    EXPECT_TRUE(owner().state().control.ReceiveBuffer.isEmpty());
  }
  {
    Client broken(port());
    broken.send("ZEB-SETTEXT 1,\"half");
    pump_for(50);
    broken.socket.abort();
    pump_for(50);
  }
  EXPECT_TRUE(owner().state().control.ReceiveBuffer.isEmpty());
  open("News");
  text_field({"t"});
  Client c(port());
  const char bytes[] = "ZEB-SETTEXT 1,\"\xFF\xFE\x80\"\r\x01\x02\xFF\rzeb-bind?\r\"\"\"\r";
  c.send(QByteArray(bytes, sizeof bytes - 1));
  ASSERT_TRUE(step_until(c, 4));
  EXPECT_EQ(c.lines()[0], QString::fromUtf8("ZEB-SETTEXT 1,\"") + control::utf8_wire(QString(2, QChar(0xFFFD))) + "\"");
  EXPECT_EQ(c.lines()[1], "ERR 2 - invalid command");
  EXPECT_EQ(c.lines()[2], "ZEB-BIND");
  EXPECT_EQ(c.lines()[3], "ERR 2 - invalid command");
}

TEST_F(ControlServerTest, SwitchingOffAndOnAndThePort) {
  const quint16 old = port();
  Client c(port());
  pump_for(20);
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.ControlPort = free_port();  // takes effect when the listener opens again
  });
  server->step();
  EXPECT_EQ(server->port(), old);

  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.ControlEnabled = false; });
  server->step();
  EXPECT_FALSE(server->listening());
  EXPECT_EQ(server->status_text(), "");
  EXPECT_TRUE(pump_until([&] { return c.closed(); }));

  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.ControlEnabled = true; });
  server->step();
  EXPECT_TRUE(server->listening());
  EXPECT_EQ(server->port(), port());
  EXPECT_EQ(server->status_text(), "Controller not connected");
  Client again(port());
  again.send("#\r");
  arrive_and_step();
  EXPECT_TRUE(again.wait_lines(1));
}

// A port that another program holds: nothing listens, and the status and
// the debug log say why (the log once, however often it is tried again).
// A changed port is tried at the next step; so is the held port once it is
// free again.
TEST_F(ControlServerTest, APortHeldByAnotherProgramIsSaidAndTriedAgain) {
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.RootFolder = base; });
  const QString log = base + "KX-Labels_debug.log";
  QTcpServer holder;
  ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
  const quint16 held = holder.serverPort();
  const QString failure =
      QStringLiteral("The controller port %1 could not be opened: The bound address is already in use").arg(held);
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.ControlEnabled = false; });
  server->step();
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.ControlPort = held;
    w.startup.ControlEnabled = true;
  });
  for (int i = 0; i < 3; ++i) server->step();
  EXPECT_FALSE(server->listening());
  EXPECT_EQ(server->status_text(), failure);
  EXPECT_EQ(QString::fromLatin1(read(log)).count(failure), 1) << read(log).toStdString();

  // Switched off, the status is empty; the port is free again when the
  // setting changes to another one.
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.ControlEnabled = false; });
  server->step();
  EXPECT_EQ(server->status_text(), "");
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.ControlPort = free_port();
    w.startup.ControlEnabled = true;
  });
  server->step();
  EXPECT_TRUE(server->listening());
  EXPECT_EQ(server->port(), port());
  EXPECT_EQ(server->status_text(), "Controller not connected");
  EXPECT_TRUE(read(log).contains(QStringLiteral("The controller port %1 is open").arg(port()).toLatin1()));

  // The held port once more, then let go by the other program.
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.ControlEnabled = false; });
  server->step();
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.ControlPort = held;
    w.startup.ControlEnabled = true;
  });
  server->step();
  EXPECT_EQ(server->status_text(), failure);
  holder.close();
  server->step();
  EXPECT_TRUE(server->listening());
  EXPECT_EQ(server->port(), held);
  Client c(held);
  c.send("#\r");
  arrive_and_step();
  EXPECT_TRUE(c.wait_lines(1));
}

}  // namespace
