#pragma once
// The pictures of the main window: the three mode buttons and the playback
// panel's LED, play-state and information pictures, drawn at their size.

#include <QPixmap>

#include "setup/mainwindow/main_window_state.h"

namespace mainwindow {

// A transparent picture of the mode's symbol: a screen with an overlay band
// (Overlays), a calendar page (Scheduling), a gear wheel (Setup & About).
QPixmap mode_picture(WorkMode mode, int size);

// The LEDs in grey, yellow, green or red (picLEDGrayBase, ...).
enum class LedPicture { kGray, kYellow, kGreen, kRed };
QPixmap led_picture(LedPicture colour, int size);

// The machines' play state: a triangle (playing), a square (stopped), two
// bars (paused).
enum class StatePicture { kPlay, kStop, kPause };
QPixmap state_picture(StatePicture state, int size);

// The round "i" of the information buttons.
QPixmap info_picture(int size);

}  // namespace mainwindow
