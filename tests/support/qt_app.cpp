#include "tests/support/qt_app.h"

#include "platform/session_bus.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testsupport {

std::unique_ptr<QApplication> make_test_application(int& argc, char** argv) {
  // As the programs do: no session bus is started for a test without one
  // (a test that needs one starts its own).
  platform::keep_session_bus_from_starting();
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  auto app = std::make_unique<QApplication>(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  return app;
}

}  // namespace testsupport
