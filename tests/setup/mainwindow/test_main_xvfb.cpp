// ZEB-Setup as a whole program under a real X server (the test's own Xvfb):
// in the test process through its real entry, driven by the mouse, and as
// the built program started as a child on the same display. Screenshots go
// to the build folder's "screenshots".

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "setup/mainwindow/widgets/form_controls.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/support/xvfb.h"

namespace {

using workspace::workspace;

class WholeProgramTest : public mainwindow_test::MainWindowTest {
 protected:
  // A click with the mouse, as the operator gives it.
  static void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  }
  void shot(const QString& name) {
    testsupport::pumpFor(150);
    const QString path = testsupport::saveWindowShot(window.get(), name);
    EXPECT_FALSE(path.isEmpty()) << qPrintable(name);
  }
};

TEST_F(WholeProgramTest, FirstRunEveryModeFolderInformationAndASecondStart) {
  // The operator's own template is already there: the first run asks.
  write(root() + "_Templates_/Mine/programme.ini", "; mine\r\n");
  write(root() + "_Templates_/Mine/parts/logo.png", "x");

  bool firstRunAnswered = false;
  testsupport::onNextModal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    ASSERT_EQ(modal->objectName(), "frmPREPARING");
    auto* refresh = modal->findChild<QPushButton*>(QStringLiteral("cmdUPDATE"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return refresh->isVisible(); }, 10000));
    testsupport::pumpFor(150);
    EXPECT_FALSE(testsupport::saveWindowShot(modal, QStringLiteral("zeb-setup-first-run")).isEmpty());
    click(refresh);
    firstRunAnswered = true;
  });
  ASSERT_TRUE(start());
  EXPECT_TRUE(firstRunAnswered);
  EXPECT_TRUE(QFileInfo::exists(labels() + "Example/programme.ini"));
  EXPECT_TRUE(QFileInfo::exists(root() + "_Templates_/Mine/programme.ini"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return window->isActiveWindow() || window->isVisible(); }, 10000));

  EXPECT_EQ(mode(), "frameSETUP");  // no machine yet
  shot(QStringLiteral("zeb-setup-setup-mode"));
  click(window->labBATCH);
  EXPECT_EQ(mode(), "frameBATCH");
  window->Timer_time_Timer();
  EXPECT_NE(window->labCURRTIME3->text(), "-");
  shot(QStringLiteral("zeb-setup-scheduling-mode"));
  click(window->btnSELECT);
  EXPECT_EQ(mode(), "frameSELECT");
  shot(QStringLiteral("zeb-setup-overlays-mode"));

  click(window->btnSETUP);
  bool aboutShown = false;
  testsupport::onNextModal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->objectName(), "frmABOUT");
    testsupport::pumpFor(150);
    EXPECT_FALSE(testsupport::saveWindowShot(modal, QStringLiteral("zeb-setup-folder-information")).isEmpty());
    QTest::keyClick(modal, Qt::Key_1, Qt::AltModifier);
    aboutShown = true;
  });
  click(window->imgBRAND1);
  EXPECT_TRUE(aboutShown);
  EXPECT_EQ(workspace().main.Texts.Closed, 1);

  // The position survives a restart.
  window->move(120, 90);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return window->frameGeometry().topLeft() == QPoint(120, 90); }, 10000));
  EXPECT_TRUE(window->close());
  EXPECT_EQ(ended, 1);
  restart();
  ASSERT_TRUE(start());
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(120, 90));
  EXPECT_EQ(mode(), "frameSETUP");
}

class ChildProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/.config");
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  }
  QString workspaceRoot() const { return home.path() + "/Documents/Tolsey ZEB Setup/"; }
  void run(QProcess& p, const QStringList& args) {
    p.setProcessEnvironment(environment);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(testsupport::binDir() + "/ZEB-Setup", args);
    ASSERT_TRUE(p.waitForStarted(10000));
  }
  QTemporaryDir home;
  QProcessEnvironment environment;
};

// The built program on the test's display: its window appears, the first
// run fills the workspace; a machine-list run ends by itself.
TEST_F(ChildProgramTest, ZebSetupRunsOnTheDisplayAndEndsByItsMachineListRun) {
  QProcess program;
  run(program, {});
  QScreen* screen = QGuiApplication::primaryScreen();
  const bool drawn = testsupport::pumpUntil(
      [&] {
        // Xvfb's root is black; the window's mode band is not.
        const QImage image = screen->grabWindow(0, 0, 0, 200, 60).toImage();
        return image.pixelColor(100, 30) != QColor(Qt::black) &&
               QFileInfo::exists(workspaceRoot() + "001/LABELS/Example/programme.ini");
      },
      30000);
  EXPECT_TRUE(drawn);
  EXPECT_FALSE(testsupport::saveScreenShot(QStringLiteral("zeb-setup-child-program")).isEmpty());
  EXPECT_EQ(program.state(), QProcess::Running);
  program.terminate();
  program.waitForFinished(10000);

  // A workspace left by a program that was stopped holds no start-up
  // settings, so its next start would ask about the first run: a fresh one.
  QDir(home.path()).removeRecursively();
  QDir().mkpath(home.path());
  QProcess conversion;
  run(conversion, {QStringLiteral("/m:stub")});
  ASSERT_TRUE(conversion.waitForFinished(30000));
  EXPECT_EQ(conversion.exitCode(), 0);
  EXPECT_TRUE(QFileInfo::exists(workspaceRoot() + "001/LABELS/machines.ini"));
  EXPECT_TRUE(QFileInfo::exists(workspaceRoot() + "KX-Labels_startup.ini"));
}

}  // namespace
