#include "common/guarded_application.h"

#include <QMessageBox>

#include <exception>

#include "platform/session_bus.h"

namespace common {

namespace {

// What must be in place before the application object is made: with no
// session bus running, none is started for this program.
int& prepare_application(int& argc) {
  platform::keep_session_bus_from_starting();
  return argc;
}

}  // namespace

QString handler_failure_text(const char* what) {
  return QStringLiteral("An operation failed: ") +
         (what != nullptr ? QString::fromLocal8Bit(what) : QStringLiteral("unknown exception"));
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(prepare_application(argc), argv) {
  report_ = [](const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, applicationName(), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
  };
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    report_failure(handler_failure_text(e.what()));
  } catch (...) {
    report_failure(handler_failure_text(nullptr));
  }
  return false;
}

// Logged always; shown unless a report is being shown already (a handler
// that fails again from the report's own event loop would stack boxes).
void GuardedApplication::report_failure(const QString& text) {
  ++failures_;
  qCritical("%s", qUtf8Printable(text));
  if (reporting_ || !report_) return;
  reporting_ = true;
  try {
    report_(text);
  } catch (...) {
    qCritical("the failure could not be shown");
  }
  reporting_ = false;
}

}  // namespace common
