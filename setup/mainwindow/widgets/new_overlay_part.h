#pragma once
// New overlays as a part of the main window: "+" (the add-overlay dialog)
// and "++" (the template wizard makes the overlay's own template first).

#include <QObject>

class QPushButton;

namespace mainwindow {

class frmMAIN;

// The window's child; builds cmdADD_ITEM and cmdADD_ITEM_TEMPL beside the
// tree's caption (frameSELECT, before TreeView1 in stacking and tab order),
// holds them and connects them to the window's handlers.
class NewOverlayPart : public QObject {
  Q_OBJECT

 public:
  explicit NewOverlayPart(frmMAIN& window);

  QPushButton* cmdADD_ITEM = nullptr;
  QPushButton* cmdADD_ITEM_TEMPL = nullptr;
};

// The window's new-overlay part; nullptr in a window without one.
NewOverlayPart* new_overlay_part(frmMAIN& window);

}  // namespace mainwindow
