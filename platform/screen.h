#pragma once
// The virtual screen: all monitors together.

#include <QRect>

namespace platform {

// The union of the screens' geometries in pixels; empty without a GUI
// application or without screens.
QRect virtual_screen();

}  // namespace platform
