#pragma once
// New overlays as a part of the main window: "+" (the add-overlay dialog)
// and "++" (the template wizard makes the overlay's own template first).

#include <QObject>

namespace mainwindow {

class frmMAIN;

// The window's child; connects cmdADD_ITEM and cmdADD_ITEM_TEMPL to their
// handlers.
class NewOverlayPart : public QObject {
  Q_OBJECT

 public:
  explicit NewOverlayPart(frmMAIN& window);
};

}  // namespace mainwindow
