#pragma once
// ZEB-Setup as a whole program: the main window opened on the workspace
// state of the run.

#include <memory>

#include "setup/mainwindow/widgets/frm_main.h"

namespace mainwindow {

// Under an existing QApplication and on the workspace state as it stands
// (its services included): the program's look, the main window built, its
// start-up run and the window shown. Null when the program ends at once
// (another ZEB-Setup runs).
std::unique_ptr<frmMAIN> open_main_window();

// The program's entry: the application, the machine's own environment, the
// Qt message boxes, the main window; the event loop until the program ends.
int zeb_setup_main(int argc, char** argv);

}  // namespace mainwindow
