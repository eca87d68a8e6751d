#pragma once
// What the whole-program tests of the main window share besides the
// operator's input (operator_input.h) and the simulated machines
// (playing_machine.h): the external controller on 127.0.0.1 and the
// program started with its external control switched on.

#include <QAbstractButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setup/mainwindow/widgets/control_part.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/operator_input.h"
#include "tests/setup/mainwindow/playing_machine.h"
#include "tools/kx-sim/simulator.h"

namespace mainwindow_test {

inline int requests_of(const kxsim::Simulator& sim, const std::string& machine, const std::string& text) {
  int n = 0;
  for (const kxsim::Request& r : sim.requests(machine)) n += r.text == text;
  return n;
}

// The external controller: one request at a time, each reply line as it
// arrives (also while a render or load lets the message loop run inside the
// window's timer).
class Controller : public QObject {
 public:
  bool connect_to(quint16 port) {
    connect(&socket_, &QTcpSocket::readyRead, this, [this] { read_lines(); });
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
    if (!testsupport::pump_until([&] { return lines.size() > before; }, 10000)) return QStringLiteral("(no reply)");
    return lines[before];
  }

  QStringList lines;                           // every reply, "~01@" and CR LF taken off
  std::function<void(const QString&)> onLine;  // called for each

 private:
  void read_lines() {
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

inline quint16 free_port() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

class ProgramTest : public MainWindowTest {
 protected:
  // The main window with every part it hosts, shown.
  bool open() {
    window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
    return window != nullptr && testsupport::pump_until([&] { return window->isVisible(); }, 10000);
  }

  // The start-up settings written at the last shutdown take a free port of
  // 127.0.0.1 as the control port; that port, 0 when there is none.
  quint16 give_the_control_a_free_port() {
    const quint16 port = free_port();
    QString startup = QString::fromUtf8(read(startup_file()));
    const QRegularExpression portLine(QStringLiteral("ControlPort=\\d+"));
    if (port == 0 || !startup.contains(portLine)) return 0;
    startup.replace(portLine, QStringLiteral("ControlPort=%1").arg(port));
    write(startup_file(), startup.toUtf8());
    return port;
  }

  // The program as "/c:1" starts it, its control server listening on a free
  // port of 127.0.0.1: the first run writes the example overlay and, at its
  // shutdown, the start-up settings, which then take the port. 0 when the
  // server did not come up.
  quint16 open_with_control() {
    window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
    if (window == nullptr) return 0;
    EXPECT_TRUE(window->close());
    const quint16 port = give_the_control_a_free_port();
    if (port == 0) return 0;

    restart(QStringLiteral("/c:1"));
    asked.clear();
    if (!open()) return 0;
    mainwindow::ControlPart* part = mainwindow::control_part(*window);
    if (part == nullptr || !testsupport::pump_until([&] { return part->server().listening(); }, 5000)) return 0;
    return port;
  }

  // The machine list of the named machines, one output each on the given
  // loopback addresses and port, "m1", "m2" ...; the example overlay bound
  // to all of them.
  void bind_machines(const std::vector<std::string>& addresses, int port) {
    QStringList list = {";machines"};
    QStringList bind = {";binding", "", "Product = Example", ""};
    for (size_t i = 0; i < addresses.size(); ++i) {
      const QString name = QStringLiteral("m%1").arg(i + 1);
      list << ""
           << "Machine = " + name << "Comment = Wall " + QString::number(i + 1)
           << QStringLiteral("Group = kx_%1").arg(i + 1)
           << QStringLiteral("IP Settings = %1:%2 TCP 0").arg(QString::fromStdString(addresses[i])).arg(port);
      bind << "Machine = " + name;
    }
    write(labels() + "machines.ini", workspace_test::crlf(list));
    write(labels() + "Example/bind.ini", workspace_test::crlf(bind));
  }
};

}  // namespace mainwindow_test
