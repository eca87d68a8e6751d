#pragma once
// The pictures of the three mode buttons, drawn at the button's size.

#include <QPixmap>

#include "setup/workspace/main_window_tables.h"

namespace mainwindow {

// A transparent picture of the mode's symbol: a screen with an overlay band
// (Overlays), a calendar page (Scheduling), a gear wheel (Setup & About).
QPixmap mode_picture(workspace::WorkMode mode, int size);

}  // namespace mainwindow
