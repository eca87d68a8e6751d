#pragma once
// The parts of the main window's start-up and shutdown that need no window:
// the image library check, the machine-list conversion run, the closing
// question and the status texts (the one-instance lock: instance_lock.h).

#include <QString>

#include <functional>

namespace workspace {
class StateOwner;
struct Workspace;
}  // namespace workspace

namespace mainwindow {

// The image library's version text; false (and the system's error text in
// `error`) when the library cannot be loaded.
bool image_library_version(QString& version, QString& error);

// The conversion run of the command-line option "m:": unless the value is
// "stub" (in any case) the machine list is read from the named file; the
// machine wizard is shown; the list is written back to that file, or for
// "stub" to the labels folder's "machines.ini". The caller then closes the
// main window.
void machine_list_run(workspace::StateOwner& owner, const std::function<void()>& showMachineWizard);

// The closing question when something is unsaved (message 5 under title 4,
// OK and Cancel, Cancel the default): true when the window may close.
bool confirm_close(workspace::StateOwner& owner, bool somethingUnsaved);

// A label's built-in caption with " (" + the file's name + ")" appended.
QString caption_with_file(const QString& caption, const QString& path);

// The status label of the automatic import, set once at start-up and by
// nothing else: message 252 ("Automatic import is not used": the program
// runs no import of its own) while the external control is on, else "".
QString import_auto_state_text(const workspace::Workspace& ws);
// The status label of the external control at start-up: message 250 while
// the control is on, else "".
QString control_state_text(const workspace::Workspace& ws);

}  // namespace mainwindow
