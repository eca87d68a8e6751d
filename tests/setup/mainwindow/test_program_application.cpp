// ZEB-Setup's own application object: an index slip in a handler of the
// main window is reported (the debug log, the operator's message) and the
// program goes on, so the overlay's unsaved settings can still be saved.
// The application is the program's: this test has its own main.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "common/guarded_application.h"
#include "common/lists.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/program/program.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/support/test_home.h"

namespace {

QApplication* theApp = nullptr;

class ProgramApplicationTest : public mainwindow_test::MainWindowTest {};

TEST_F(ProgramApplicationTest, AnIndexSlipInAHandlerIsReportedAndTheSettingsCanStillBeSaved) {
  ASSERT_NE(dynamic_cast<common::GuardedApplication*>(theApp), nullptr);
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  window->btnSELECT_Click();
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay("Example"));
  mainwindow::fields_part(*window)->lstITEM[0]->setFocus();
  testsupport::pump_for(50);
  QTest::keyClick(mainwindow::fields_part(*window)->lstITEM[0], Qt::Key_Down);  // the badge: "none"
  ASSERT_FALSE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());

  asked.clear();
  int after = 0;
  QTimer::singleShot(0, window.get(), [] {
    const common::StringList none;
    (void)none[3];
  });
  QTimer::singleShot(5, window.get(), [&] { ++after; });
  ASSERT_TRUE(testsupport::pump_until([&] { return after == 1; }, 5000));
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith("An operation failed: ")) << asked[0].toStdString();
  EXPECT_TRUE(read(root() + "KX-Labels_debug.log").contains("An operation failed: "));
  EXPECT_EQ(ended, 0);

  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  QTest::mouseClick(mainwindow::fields_part(*window)->cmdSAVEITEMS, Qt::LeftButton);
  EXPECT_TRUE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  EXPECT_TRUE(read(labels() + "Example/fields.ini").contains("List = BADGE\r\nComment = Badge\r\nSelected = 2\r\n"));
}

}  // namespace

// Objects Qt's offscreen platform keeps until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libqoffscreen.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libQt6Widgets.so\n";
}

int main(int argc, char** argv) {
  const testsupport::TestHome home;
  if (!home.ok()) return 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::unique_ptr<QApplication> app = program::make_application(argc, argv);
  theApp = app.get();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
