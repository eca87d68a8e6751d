#pragma once
// The message boxes of the running program: workspace().services.ask and
// inform shown as Qt message boxes over the active window.

namespace mainwindow {

// Puts the Qt message boxes in place of the services' silent defaults.
void install_message_boxes();

}  // namespace mainwindow
