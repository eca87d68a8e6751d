#pragma once
// How ZEB-Setup shows an operation that failed with an exception in an event
// handler (common::GuardedApplication catches it): ZEB-Setup's main passes
// report_handler_failure to GuardedApplication::set_failure_report.

#include <QString>
#include <QStringList>

namespace workspace {

class StateOwner;

// Writes the text to the debug log and, unless the run is unattended, shows
// it through the owner's services (inform).
void report_handler_failure(const StateOwner& owner, const QString& text);

// Files that could not be written, told: message 42 ("Disk/file read/write
// error"), an empty line and the paths, one a line, under the title message
// 4 ("Your data is not saved"). Always in the debug log; through
// the services' inform only while the run is interactive. Nothing for no path.
void report_unwritten_files(const StateOwner& owner, const QStringList& paths);

}  // namespace workspace
