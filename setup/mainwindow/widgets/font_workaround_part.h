#pragma once
// The overlay panel's font work-around as a part of the main window: a
// button that opens the current template's folder, where the operator
// manages its font files by hand.

#include <QObject>

class QPushButton;

namespace workspace {
class StateOwner;
}

namespace mainwindow {

class frmMAIN;
class TreePart;

// The window's child; builds cmdFONT_WORKAROUND into the overlay panel of
// the tree part (framePROPERTIES) beside cmdTEMPL_INFO and holds it.
class FontWorkaroundPart : public QObject {
  Q_OBJECT

 public:
  // The template folder is the one of `owner`'s current overlay.
  FontWorkaroundPart(frmMAIN& window, TreePart& tree, const workspace::StateOwner& owner);

  // The current template's folder in the file manager; with no current
  // template it opens nothing.
  void cmdFONT_WORKAROUND_Click();

  QPushButton* cmdFONT_WORKAROUND = nullptr;

 private:
  const workspace::StateOwner& owner_;
};

// The window's font work-around part; nullptr in a window without one.
FontWorkaroundPart* font_workaround_part(frmMAIN& window);

}  // namespace mainwindow
