// The built ZEB-Setup as a desktop meets it, on the test's own X server: a
// session bus that runs is used, and without one none is started (nothing
// of the program outlives it); a second start of the same user brings the
// running window to the front, says so on its error output and ends.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/setup/mainwindow/child_program.h"
#include "tests/support/test_support.h"
#include "tests/support/window_support.h"
#include "tools/xwindows/other_windows.h"

namespace {

const QString kTitle = QStringLiteral("Tolsey ZEB Setup v3.237");

// The processes other than this test that run on the test's display (the
// display named in their environment): what a program left behind. The X
// server was started before the display was named.
QStringList processes_on_the_display() {
  const QByteArray wanted = "DISPLAY=" + qgetenv("DISPLAY");
  QStringList found;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    if (pid.toLongLong(&number) == ::getpid() || !number) continue;
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly)) continue;
    if (!environ.readAll().split('\0').contains(wanted)) continue;
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    command.open(QIODevice::ReadOnly);
    found << pid + ": " + QString::fromLocal8Bit(command.readAll().replace('\0', ' '));
  }
  return found;
}

class DesktopTest : public mainwindow_test::ChildProgramTest {
 protected:
  // The program started, its main window shown (after the first run's).
  xcb_window_t start_program(QProcess& program) {
    run(program, {});
    xcb_window_t window = 0;
    EXPECT_TRUE(testsupport::pump_until([&] { return (window = display.find(kTitle)) != 0; }, 60000));
    // Its start-up's connections (the accessibility bridge asks the bus).
    testsupport::pump_for(1000);
    return window;
  }
  // Closed with the close box, as the operator does: the program ends.
  void close_program(QProcess& program, xcb_window_t window) {
    EXPECT_TRUE(display.close_until_gone(window, 30000, [](int ms) { testsupport::pump_for(ms); }));
    EXPECT_TRUE(testsupport::pump_until([&] { return program.state() == QProcess::NotRunning; }, 30000))
        << "ZEB-Setup did not end when its window was closed";
    program.waitForFinished(10000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
  }

  xwindows::OtherWindows display;
};

// Without a session bus (a desktop over ssh -X, a kiosk, a CI host), Debian's
// dbus-x11 would start a bus daemon for the program: it would outlive the
// program on its display and leave its socket in /tmp and its address in
// the home.
TEST_F(DesktopTest, WithoutASessionBusNoneIsStartedAndNothingOutlivesTheProgram) {
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  ASSERT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("bus"))));
  QProcess program;
  const xcb_window_t window = start_program(program);
  ASSERT_NE(window, 0u);
  close_program(program, window);
  const QStringList left = processes_on_the_display();
  EXPECT_TRUE(left.isEmpty()) << "left on the display:\n" << qPrintable(left.join('\n'));
  EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".dbus"))));
}

// A session bus that runs is the program's, named by its address or found as
// the user's bus in the runtime folder: the test starts its own and stops it.
TEST_F(DesktopTest, ARunningSessionBusIsUsed) {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  const QString send = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
  ASSERT_FALSE(daemon.isEmpty() || send.isEmpty()) << "dbus-daemon and dbus-send (Debian's dbus-daemon, dbus-bin)";
  const QString socket = home.filePath(QStringLiteral("bus"));
  const QString elsewhere = home.filePath(QStringLiteral("runtime"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  struct Case {
    const char* what;
    bool byAddress;
  };
  for (const Case c : {Case{"named by its address", true}, Case{"the user's bus in the runtime folder", false}}) {
    SCOPED_TRACE(c.what);
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       "--address=unix:path=" + socket, QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(10000));
    ASSERT_TRUE(testsupport::pump_until([&] { return bus.canReadLine(); }, 10000));
    const QString address = QString::fromLatin1(bus.readLine()).trimmed();
    ASSERT_TRUE(address.startsWith("unix:path=" + socket)) << qPrintable(address);
    if (c.byAddress) {
      environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
      environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), elsewhere);
    } else {
      environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
      environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    }

    QProcess program;
    const xcb_window_t window = start_program(program);
    ASSERT_NE(window, 0u);
    // One of the bus's connections is the program's.
    const auto ask_bus = [&](const QStringList& call) {
      QProcess p;
      p.start(send,
              QStringList{"--bus=" + address, QStringLiteral("--print-reply"),
                          QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus")} +
                  call);
      p.waitForFinished(10000);
      return QString::fromLatin1(p.readAllStandardOutput());
    };
    const auto program_connected = [&] {
      const QString names = ask_bus({QStringLiteral("org.freedesktop.DBus.ListNames")});
      for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\"(:[0-9.]+)\"")).globalMatch(names)) {
        const QString pid =
            ask_bus({QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"), "string:" + m.captured(1)});
        if (pid.contains(QStringLiteral("uint32 %1").arg(program.processId()))) return true;
      }
      return false;
    };
    EXPECT_TRUE(testsupport::pump_until(program_connected, 20000));
    close_program(program, window);
    bus.terminate();
    EXPECT_TRUE(bus.waitForFinished(10000));
    QFile::remove(socket);
    // The home's first-run workspace stays for the next case.
  }
}

// The window of a first start lies under another program's window; a
// second start brings it to the front, says so on its error output and ends
// at once with exit code 0, as it always did.
TEST_F(DesktopTest, ASecondStartBringsTheRunningWindowToTheFrontAndEnds) {
  QProcess first;
  const xcb_window_t window = start_program(first);
  ASSERT_NE(window, 0u);

  QWidget other;
  other.setWindowTitle(QStringLiteral("Another program"));
  other.setStyleSheet(QStringLiteral("background: #2b4a6f; color: white; font-size: 28px;"));
  auto* layout = new QVBoxLayout(&other);
  layout->addWidget(new QLabel(QStringLiteral("another program's window"), &other), 0,
                    Qt::AlignRight | Qt::AlignBottom);
  other.setGeometry(0, 0, 1600, 1000);
  other.show();
  other.raise();
  const xcb_window_t otherWindow = static_cast<xcb_window_t>(other.winId());
  ASSERT_TRUE(testsupport::pump_until([&] { return display.above(otherWindow, window); }, 10000));

  QProcess second;
  run(second, {}, QProcess::SeparateChannels);
  ASSERT_TRUE(testsupport::pump_until([&] { return second.state() == QProcess::NotRunning; }, 60000));
  second.waitForFinished(10000);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  const QString said = QString::fromUtf8(second.readAllStandardError());
  EXPECT_TRUE(
      said.contains(QStringLiteral("ZEB-Setup runs already for this user: its window was brought to the front.")))
      << qPrintable(said);
  EXPECT_TRUE(testsupport::pump_until([&] { return display.above(window, otherWindow); }, 10000));
  testsupport::pump_for(300);
  EXPECT_FALSE(testsupport::save_screen_shot(QStringLiteral("zeb-setup-second-start")).isEmpty());
  EXPECT_EQ(first.state(), QProcess::Running);

  other.close();
  close_program(first, window);
}

}  // namespace
