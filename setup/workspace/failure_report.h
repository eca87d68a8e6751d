#pragma once
// How ZEB-Setup shows an operation that failed with an exception in an event
// handler (common::GuardedApplication catches it): ZEB-Setup's main passes
// report_handler_failure to GuardedApplication::setFailureReport.

#include <QString>

namespace workspace {

// Writes the text to the debug log and, unless the run is unattended, shows
// it through services.inform.
void report_handler_failure(const QString& text);

}  // namespace workspace
