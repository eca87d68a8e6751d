#pragma once
// The overlay panel's font work-around as a part of the main window: a
// button that opens the current template's folder, where the operator
// manages its font files by hand.

#include <QObject>

namespace mainwindow {

class frmMAIN;

// The window's child; puts cmdFONT_WORKAROUND into the overlay panel beside
// cmdTEMPL_INFO and connects it.
class FontWorkaroundPart : public QObject {
  Q_OBJECT

 public:
  explicit FontWorkaroundPart(frmMAIN& window);
};

}  // namespace mainwindow
