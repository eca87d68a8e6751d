#pragma once
// New overlays from the main window: "+" (the add-overlay dialog) and "++"
// (the template wizard makes the overlay's own template first).

namespace mainwindow {

class frmMAIN;

// Connects cmdADD_ITEM and cmdADD_ITEM_TEMPL to their handlers.
void install_new_overlay_part(frmMAIN& window);

}  // namespace mainwindow
