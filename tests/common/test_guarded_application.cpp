// An exception escaping an event handler is caught where the event loop
// hands the event over: reported, and the loop goes on.

#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/guarded_application.h"
#include "tests/support/test_home.h"

namespace {

common::GuardedApplication* theApp = nullptr;

// An object whose event handler fails on the custom events it gets.
class Failing : public QObject {
 public:
  int handled = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++handled;
    if (handled == 1) throw std::runtime_error("the disk is full");
    if (handled == 2) throw 42;
    return true;
  }
};

TEST(GuardedApplication, AFailingHandlerIsReportedAndTheLoopGoesOn) {
  QStringList reports;
  theApp->set_failure_report([&](const QString& text) { reports << text; });
  const int before = theApp->failure_count();
  Failing failing;
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++ticks == 2) throw std::logic_error("timer step failed");
    if (ticks == 4) QCoreApplication::exit(7);
  });
  for (int i = 0; i < 3; ++i) QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
  timer.start(1);
  const int rc = QCoreApplication::exec();
  EXPECT_EQ(rc, 7);  // the loop ran on to its own end
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(failing.handled, 3);
  EXPECT_EQ(theApp->failure_count() - before, 3);
  EXPECT_TRUE(reports.contains("An operation failed: the disk is full")) << reports.join('\n').toStdString();
  EXPECT_TRUE(reports.contains("An operation failed: unknown exception"));
  EXPECT_TRUE(reports.contains("An operation failed: timer step failed"));
}

// A report that lets the event loop run (a modal box) and meets the next
// failure there: that one is logged and counted, never shown on top.
TEST(GuardedApplication, AFailureDuringAReportIsNotShownAgain) {
  Failing failing;  // fails on its first two events
  QStringList reports;
  theApp->set_failure_report([&](const QString& text) {
    reports << text;
    // The box's own loop meets the next failure.
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
  });
  const int before = theApp->failure_count();
  QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(failing.handled, 2);
  EXPECT_EQ(theApp->failure_count() - before, 2);
  EXPECT_EQ(reports, QStringList({"An operation failed: the disk is full"}));
  // Once the report is closed, the next failure is shown again.
  theApp->set_failure_report([&](const QString& text) { reports << text; });
  Failing again;
  QCoreApplication::postEvent(&again, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(reports.size(), 2);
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
  common::GuardedApplication app(argc, argv);
  theApp = &app;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
