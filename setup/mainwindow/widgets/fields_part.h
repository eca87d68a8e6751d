#pragma once
// The overlay field editor as a part of the main window: cmdSAVEITEMS, the
// unsaved-settings marker, the panel after each open step and after every
// change of the fields, and the programme editor behind cmdMOVEMENT.

#include <QObject>

#include "setup/mainwindow/main_parts.h"

namespace workspace {
class StateOwner;
}

namespace mainwindow {

class frmMAIN;
class TreePart;

// The window's child. The field panel follows the owner's announcements of
// the fields.
class FieldsPart : public QObject, public FieldOps {
  Q_OBJECT

 public:
  // cmdTEMPL_INFO lies in the overlay panel of `tree`.
  FieldsPart(frmMAIN& window, workspace::StateOwner& owner, TreePart& tree);

  bool save_items_enabled() override;
  bool save_items() override;
  bool settings_unsaved() override;
  void overlay_opening() override;
  void field_panel_opened(bool overlayOpen) override;
  void fields_edited() override;
  void show_programme_editor() override;

 private:
  frmMAIN& w_;
  workspace::StateOwner& owner_;
};

// The window's fields part; nullptr in a window without one.
FieldsPart* fields_part(frmMAIN& window);

}  // namespace mainwindow
