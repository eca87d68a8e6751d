#pragma once
// The Qt application of the installation's build tools: a QGuiApplication
// on the offscreen platform, so the tools draw and write without a display.

#include <QGuiApplication>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace installdata {

// `App` is QGuiApplication, or QApplication for a tool that makes widgets.
template <typename App = QGuiApplication>
std::unique_ptr<App> start_offscreen_application(int& argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform never frees its screen objects: what the
  // application allocates while it starts is left out of leak checks.
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  auto app = std::make_unique<App>(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  return app;
}

}  // namespace installdata
