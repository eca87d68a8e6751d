#pragma once
// ZEB-Setup as a whole program: the main window and its parts put together
// on the workspace state of the run. This is the one place that makes the
// parts and connects them.

#include <QApplication>

#include <functional>
#include <memory>

#include "setup/mainwindow/main_parts.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/program/subsystem_states.h"

namespace program {

// Every part of the window, made as the window's children and connected:
// the tree and its commands, the fields, the load side (render, load, the
// job lanes, the pipeline's start-up steps), the devices, the packages, the
// Scheduling mode (driven by the load part's job chain), the external
// control, Quillo, and the small launchers (new overlays, the font
// work-around); the template wizard's services with the programme editor.
// The overlays the window opens get their times files through the window's
// render service. Each part that keeps a subsystem's state gets its holder
// of `states` (which outlives the window).
mainwindow::MainParts make_main_parts(mainwindow::frmMAIN& window, SubsystemStates& states);

// What the parts made after the tree part do for it, on its signals: the
// tree's commands run through `commands`, an opened node goes to the field
// panel of `fields`, whose unsaved settings the tree asks about before the
// operator leaves the open overlay (each outlives the tree part; `window` is the
// connections' context). The load part follows the overlay panel and the
// binding itself (follow_earlier_parts).
void connect_tree_part(mainwindow::TreePart& tree, mainwindow::frmMAIN& window, mainwindow::TreeCommandOps& commands,
                       mainwindow::FieldOps& fields);

// Under an existing QApplication and on the state of `owner` and the
// subsystems' `states` as they stand (its services included; the owner,
// the states and `render` outlive the window): the program's look, the
// application's failure report told through `owner` (when the application
// is the program's), the main window built with `render` and given the
// parts `assemble` makes for it on `states`, its start-up run and the
// window shown. Null when the program ends at once (another ZEB-Setup
// runs).
using AssembleParts = std::function<mainwindow::MainParts(mainwindow::frmMAIN&, SubsystemStates&)>;
std::unique_ptr<mainwindow::frmMAIN> open_main_window(workspace::StateOwner& owner, SubsystemStates& states,
                                                      workspace::RenderService& render, const AssembleParts& assemble);

// The program's application: an exception that escapes an event handler
// (a click, a timer, a socket) is caught where the event loop hands the
// event over and reported (the debug log; from the opening of the main
// window on, workspace::report_handler_failure on its owner: a message box
// unless the run is unattended); the program goes on, so
// nothing unsaved is lost with it. `argc` must outlive the application.
std::unique_ptr<QApplication> make_application(int& argc, char** argv);

// The program's entry: the application, the program's services (the Qt
// message boxes, the end at once), the machine's own environment and the
// state's owner made with them, the subsystems' states, the analysis render
// on that owner, the main window; the event loop until the program ends.
int zeb_setup_main(int argc, char** argv);

}  // namespace program
