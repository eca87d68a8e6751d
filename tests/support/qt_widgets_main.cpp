#include <gtest/gtest.h>

#include "tests/support/qt_app.h"
#include "tests/support/test_home.h"

// Window tests: a QApplication on the platform of QT_QPA_PLATFORM, offscreen
// when it is unset (the test list is also read at build time, without a
// display).
int main(int argc, char** argv) {
  const testsupport::TestHome home;
  if (!home.ok()) return 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::unique_ptr<QApplication> app = testsupport::make_test_application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
