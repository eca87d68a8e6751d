#pragma once
// The application object of every program with an event loop: an exception
// that escapes an event handler (a click, a timer, a socket notification) is
// caught where the event loop hands the event over, logged and shown, and the
// program goes on with the next event. Made, it starts no session bus
// (platform/session_bus.h).

#include <QApplication>
#include <QString>

#include <functional>

namespace common {

// Shows a handler's failure to the operator; `text` names the failure.
using HandlerFailureReport = std::function<void(const QString& text)>;

// "An operation failed: " + what the exception says ("unknown exception"
// for one that is no std::exception), for the report.
QString handler_failure_text(const char* what);

class GuardedApplication : public QApplication {
 public:
  // Failures are logged and shown in a message box of their own until
  // set_failure_report puts another way of showing them in place.
  GuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  void set_failure_report(HandlerFailureReport report) { report_ = std::move(report); }
  // Failures caught since the start.
  int failure_count() const { return failures_; }

 private:
  void report_failure(const QString& text);

  HandlerFailureReport report_;
  int failures_ = 0;
  bool reporting_ = false;
};

}  // namespace common
