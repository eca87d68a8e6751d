#pragma once
// ZEB-Setup as a whole program: the main window opened on the workspace
// state of the run.

#include <functional>
#include <memory>

#include "setup/mainwindow/widgets/frm_main.h"

namespace mainwindow {

// The parts the main window hosts put in place (hosted()): the device link
// of its playback panel, the pipeline's start-up steps (product table,
// fonts through Typeready) and the overlay's save before a render.
void install_main_parts(frmMAIN& window);

// Under an existing QApplication and on the workspace state as it stands
// (its services included): the program's look, the main window built, the
// parts put in place by `assemble` (none: the hosted parts as they stand),
// its start-up run and the window shown. Null when the program ends at once
// (another ZEB-Setup runs).
std::unique_ptr<frmMAIN> open_main_window(const std::function<void(frmMAIN&)>& assemble = {});

// The program's entry: the application, the machine's own environment, the
// Qt message boxes, the main window; the event loop until the program ends.
int zeb_setup_main(int argc, char** argv);

}  // namespace mainwindow
