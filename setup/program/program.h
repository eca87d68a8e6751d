#pragma once
// ZEB-Setup as a whole program: the main window opened on the workspace
// state of the run.

#include <QApplication>

#include <functional>
#include <memory>

#include "setup/mainwindow/widgets/frm_main.h"

namespace mainwindow {

// The parts the main window hosts put in place (hosted()): the device link
// of its playback panel, the pipeline's start-up steps (product table,
// fonts through Typeready) and the overlay's save before a render; and the
// pipeline's analysis render as the workspace's render service.
void install_main_parts(frmMAIN& window);

// Under an existing QApplication and on the workspace state as it stands
// (its services included): the program's look, the main window built, the
// parts put in place by `assemble` (none: the hosted parts as they stand),
// its start-up run and the window shown. Null when the program ends at once
// (another ZEB-Setup runs).
std::unique_ptr<frmMAIN> open_main_window(const std::function<void(frmMAIN&)>& assemble = {});

// The program's application: an exception that escapes an event handler
// (a click, a timer, a socket) is caught where the event loop hands the
// event over and reported (workspace::report_handler_failure: the debug log,
// and a message box unless the run is unattended); the program goes on, so
// nothing unsaved is lost with it. `argc` must outlive the application.
std::unique_ptr<QApplication> make_application(int& argc, char** argv);

// The program's entry: the application, the machine's own environment, the
// Qt message boxes, the main window; the event loop until the program ends.
int zeb_setup_main(int argc, char** argv);

}  // namespace mainwindow
