#pragma once
// The QApplication of window tests.

#include <QApplication>

#include <memory>

namespace testsupport {

// A QApplication on the platform of QT_QPA_PLATFORM. Qt's platforms never
// free some of their screen objects, so what the application allocates
// while it starts is left out of leak checks. Without a session bus, none
// is started (platform/session_bus.h).
std::unique_ptr<QApplication> make_test_application(int& argc, char** argv);

}  // namespace testsupport
