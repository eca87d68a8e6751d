#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "tests/support/qt_app.h"
#include "tests/support/test_home.h"
#include "tests/support/xvfb.h"

// Real-window tests: each run starts its own Xvfb, puts a QApplication on it
// through the xcb platform and stops the server at the end. Listing the
// tests (at build time) needs no display: offscreen then. The windows draw
// without OpenGL: Qt's GLX integration would load Mesa's software driver,
// which leaves an allocation behind when it is unloaded at the end (a leak
// the sanitizer cannot name, since the library is gone by then).
int main(int argc, char** argv) {
  const testsupport::TestHome home;
  if (!home.ok()) return 1;
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listing = true;

  std::unique_ptr<testsupport::Xvfb> server;
  if (listing) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    server = std::make_unique<testsupport::Xvfb>();
    if (!server->start()) {
      std::fprintf(stderr, "window tests: %s\n", qPrintable(server->error()));
      return 1;
    }
    qputenv("DISPLAY", server->display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_XCB_GL_INTEGRATION", "none");
  }
  std::unique_ptr<QApplication> app = testsupport::make_test_application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  app.reset();
  server.reset();
  return rc;
}
