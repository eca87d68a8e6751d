#pragma once
// The overlay panel's font work-around: a button that opens the current
// template's folder, where the operator manages its font files by hand.

namespace mainwindow {

class frmMAIN;

// Puts cmdFONT_WORKAROUND into the overlay panel beside cmdTEMPL_INFO and
// connects it.
void install_font_workaround(frmMAIN& window);

}  // namespace mainwindow
