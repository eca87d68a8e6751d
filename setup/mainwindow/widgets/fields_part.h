#pragma once
// The overlay field editor's place in the main window: the hosted
// operations of cmdSAVEITEMS and the unsaved-settings marker.

namespace mainwindow {

class frmMAIN;

void install_fields_part(frmMAIN& window);

}  // namespace mainwindow
