// The screenshot tool's close request on a real X server: a program drops
// a close request that comes while a modal window of its own blocks the
// window, so the tool asks again until the window has gone.

#include <gtest/gtest.h>

#include <QDialog>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "tests/support/test_support.h"

namespace {

// Runs the tool while the test's own windows go on taking their events.
int run_screenshot(const QStringList& args, QProcess& tool) {
  tool.setProcessChannelMode(QProcess::ForwardedChannels);
  tool.start(testsupport::bin_dir() + "/screenshot", args);
  if (!tool.waitForStarted(10000)) return -1;
  testsupport::pump_until([&tool] { return tool.state() == QProcess::NotRunning; }, 60000);
  return tool.state() == QProcess::NotRunning && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

TEST(ScreenshotClose, AWindowBlockedByAModalOneClosesOnceItIsFree) {
  QWidget window;
  window.setWindowTitle("Window to close");
  window.resize(300, 200);
  window.show();
  // A modal window holds the first request back, as a start-up window or
  // a message box of the program does; it goes after a while.
  QDialog modal;
  modal.setWindowTitle("Busy");
  modal.setWindowModality(Qt::ApplicationModal);
  modal.resize(200, 100);
  modal.show();
  ASSERT_TRUE(testsupport::pump_until([&] { return window.isVisible() && modal.isVisible(); }, 10000));
  testsupport::pump_for(300);
  QTimer::singleShot(1500, &modal, &QDialog::close);
  QProcess tool;
  EXPECT_EQ(run_screenshot({"--close", "Window to close", "20000"}, tool), 0);
  EXPECT_FALSE(modal.isVisible());
  EXPECT_FALSE(window.isVisible());
}

TEST(ScreenshotClose, AWindowThatNeverShowsOrNeverClosesIsAFailure) {
  QProcess none;
  EXPECT_EQ(run_screenshot({"--close", "No such window", "300"}, none), 1);

  // One that stays blocked the whole time.
  QWidget window;
  window.setWindowTitle("Held open");
  window.resize(300, 200);
  window.show();
  QDialog modal;
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  ASSERT_TRUE(testsupport::pump_until([&] { return window.isVisible() && modal.isVisible(); }, 10000));
  testsupport::pump_for(300);
  QProcess held;
  EXPECT_EQ(run_screenshot({"--close", "Held open", "2500"}, held), 1);
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
