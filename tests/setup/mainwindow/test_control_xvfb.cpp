// ZEB-Setup as a whole program under a real X server, started with the
// external control switched on ("/c:1") and driven by a controller on
// 127.0.0.1: it opens the first run's example overlay, binds it to a
// simulated machine, changes its field, renders it and loads it into the
// machine, each long command announced by its start and finished lines.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "platform/names.h"
#include "platform/process.h"
#include "setup/mainwindow/widgets/frm_main_control.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/playing_machine.h"
#include "tests/support/xvfb.h"

namespace {

using workspace::workspace;

// The controller: one request at a time, each reply line as it arrives
// (also while a render or load lets the message loop run inside the
// window's timer).
class Controller : public QObject {
 public:
  bool connectTo(quint16 port) {
    connect(&socket_, &QTcpSocket::readyRead, this, [this] { readLines(); });
    socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket_.waitForConnected(5000);
  }
  void send(const QByteArray& request) {
    socket_.write(request + '\r');
    socket_.flush();
  }
  // The reply to one request, the message loop running meanwhile.
  QString ask(const QByteArray& request) {
    const int before = lines.size();
    send(request);
    if (!testsupport::pumpUntil([&] { return lines.size() > before; }, 10000)) return QStringLiteral("(no reply)");
    return lines[before];
  }

  QStringList lines;                              // every reply, "~01@" and CR LF taken off
  std::function<void(const QString&)> onLine;     // called for each

 private:
  void readLines() {
    buffer_ += socket_.readAll();
    for (int end = buffer_.indexOf("\r\n"); end >= 0; end = buffer_.indexOf("\r\n")) {
      QString line = QString::fromLatin1(buffer_.left(end));
      buffer_.remove(0, end + 2);
      if (line.startsWith(QLatin1String("~01@"))) line.remove(0, 4);
      lines << line;
      if (onLine) onLine(line);
    }
  }

  QTcpSocket socket_;
  QByteArray buffer_;
};

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

class ControlledProgramTest : public mainwindow_test::MainWindowTest {
 protected:
  // Runs a long command: its start line, then queries and one command
  // while it runs (each sent when the previous reply came), until its
  // finished notice. Returns every reply from the start line on.
  QStringList runLong(Controller& c, const QByteArray& command) {
    const QString word = QString::fromLatin1(command);
    const int first = c.lines.size();
    bool finished = false;
    bool commandSent = false;
    c.onLine = [&](const QString& line) {
      if (line == word + " 0,FINISHED") finished = true;
      if (finished) return;
      if (!commandSent) {
        commandSent = true;
        c.send("ZEB-MACHINE-STOP");
      } else {
        c.send("zeb-app-state?");
      }
    };
    c.send(command);
    testsupport::pumpUntil([&] { return finished; }, 240000);
    c.onLine = nullptr;
    testsupport::pumpFor(250);  // the reply to the last query
    return c.lines.mid(first);
  }
  void checkLong(const QStringList& replies, const QString& word) {
    ASSERT_GE(replies.size(), 3) << replies.join('\n').toStdString();
    EXPECT_EQ(replies[0], word + " 1,STARTED");
    EXPECT_EQ(replies[1], "ERR 6 - application can not execute commands while in non-idle mode");
    const int end = replies.indexOf(word + " 0,FINISHED");
    ASSERT_GT(end, 1) << replies.join('\n').toStdString();
    const QRegularExpression busy(QStringLiteral("^ZEB-APP-STATE 2,\\d{1,3}%,BUSY RENDER-LOAD$"));
    for (int i = 2; i < end; ++i) EXPECT_TRUE(busy.match(replies[i]).hasMatch()) << replies[i].toStdString();
    // Queries answered after the notice find the program idle again.
    for (int i = end + 1; i < replies.size(); ++i) EXPECT_EQ(replies[i], "ZEB-APP-STATE 0,READY");
  }
};

TEST_F(ControlledProgramTest, AControllerOpensBindsSetsRendersAndLoadsTheExampleOverlay) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::playing_machine("127.0.0.2", "KX-400");
  ASSERT_NE(sim, nullptr);
  write(labels() + "machines.ini",
        workspace_test::crlf({";machines", "", "Machine = example-sim", "Comment = Simulated KX machine",
                              "Group = kx_1", QStringLiteral("IP Settings = 127.0.0.2:%1 TCP 0").arg(sim->port())}));
  platform::setBatchRunnerPath(testsupport::binDir() + "/cmdrun");

  // The first run writes the example overlay and, at the shutdown, the
  // start-up settings; the controller's port is set there.
  window = mainwindow::open_main_window(mainwindow::install_main_parts);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->close());
  const quint16 port = freePort();
  ASSERT_NE(port, 0);
  QString startup = QString::fromUtf8(read(startupFile()));
  const QRegularExpression portLine(QStringLiteral("ControlPort=\\d+"));
  ASSERT_TRUE(startup.contains(portLine));
  startup.replace(portLine, QStringLiteral("ControlPort=%1").arg(port));
  write(startupFile(), startup.toUtf8());

  restart(QStringLiteral("/c:1"));
  mainwindow::resetHosted();
  asked.clear();
  window = mainwindow::open_main_window(mainwindow::install_main_parts);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return window->isVisible(); }, 10000));
  EXPECT_TRUE(workspace().startup.ControlEnabled);
  EXPECT_EQ(workspace().startup.ControlPort, port);
  mainwindow::ControlPart* part = mainwindow::control_part(*window);
  ASSERT_NE(part, nullptr);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return part->server().listening(); }, 5000));
  EXPECT_EQ(window->txtCONTOL_STATE->text(), workspace::MSG(250));

  Controller c;
  ASSERT_TRUE(c.connectTo(port));
  EXPECT_EQ(c.ask("#"), "OK");
  EXPECT_EQ(c.ask("ZEB-APP-STATE?"), "ZEB-APP-STATE 0,READY");
  EXPECT_EQ(c.ask("ZEB-RENDER"), "ZEB-RENDER ERR 26 - can't execute, select an overlay first");
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Nowhere\""), "ZEB-OVERLAY ERR 3 - invalid parameter");
  EXPECT_EQ(c.ask("ZEB-OVERLAY \"Example\""), "ZEB-OVERLAY \"Example\"");
  EXPECT_EQ(workspace::overlay().OverlayFolder, labels() + "Example/");
  EXPECT_TRUE(window->framePLAY->isVisible());
  EXPECT_EQ(c.ask("ZEB-BIND example-sim"), "ZEB-BIND example-sim");
  EXPECT_TRUE(QFileInfo::exists(labels() + "Example/bind.ini"));
  EXPECT_EQ(c.ask("ZEB-BIND?"), "ZEB-BIND example-sim");
  EXPECT_EQ(c.ask("ZEB-SETLIST 1,2"), "ZEB-SETSEL 1,2");
  EXPECT_EQ(c.ask("ZEB-RENDERED?"), "ZEB-RENDERED 0,0");
  // The status names the controller and, a step later, the last exchange.
  EXPECT_TRUE(testsupport::pumpUntil(
      [&] {
        const QString status = window->txtCONTOL_STATE->text();
        return status.contains("IP: 127.0.0.1") && status.contains("Last reply: ZEB-RENDERED 0,0");
      },
      5000))
      << window->txtCONTOL_STATE->text().toStdString();

  checkLong(runLong(c, "ZEB-RENDER"), "ZEB-RENDER");
  // Rendered with the field's new value, and rasterised.
  const QString rendered = c.ask("ZEB-RENDERED?");
  EXPECT_TRUE(rendered.startsWith("ZEB-RENDERED ") && rendered.endsWith(",0") && rendered != "ZEB-RENDERED 0,0")
      << rendered.toStdString();
  const QByteArray used = read(labels() + "Example/tv_descr.used");
  EXPECT_TRUE(used.contains("badge = none\r\n")) << used.toStdString();
  const QString temp = labels() + "Example/temp/";
  EXPECT_TRUE(QFileInfo::exists(temp + "temp.image"));

  checkLong(runLong(c, "ZEB-LOAD"), "ZEB-LOAD");
  mainwindow_test::expect_loaded(*sim, "127.0.0.2", temp);
  const QString loaded = c.ask("ZEB-LOADED?");
  EXPECT_TRUE(loaded.startsWith("ZEB-LOADED ") && loaded.endsWith(",0")) << loaded.toStdString();
  EXPECT_EQ(workspace().options.Unattended, workspace::kInteractive);
  EXPECT_EQ(workspace().control.AppState, workspace::kAppReady);
  // The controller's run asked the operator nothing.
  EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();

  testsupport::pumpFor(300);
  EXPECT_FALSE(testsupport::saveWindowShot(window.get(), QStringLiteral("zeb-setup-controlled-load")).isEmpty());
  window->btnSETUP_Click();
  testsupport::pumpFor(300);
  EXPECT_TRUE(window->txtCONTOL_STATE->text().contains("ZEB-LOADED?")) << window->txtCONTOL_STATE->text().toStdString();
  EXPECT_FALSE(testsupport::saveWindowShot(window.get(), QStringLiteral("zeb-setup-controlled-setup")).isEmpty());
  sim->stop();
}

}  // namespace
