#pragma once
// New overlays as a part of the main window: "+" (the add-overlay dialog)
// and "++" (the template wizard makes the overlay's own template first).

#include <QObject>

#include "setup/mainwindow/main_parts.h"
#include "setup/templates/templates_state.h"

class QPushButton;

namespace templates {
class WizardServices;
}
namespace workspace {
class StateOwner;
}

namespace mainwindow {

class frmMAIN;

// The window's child; builds cmdADD_ITEM and cmdADD_ITEM_TEMPL beside the
// tree's caption (frameSELECT, before TreeView1 in stacking and tab order),
// holds them and handles their clicks (the tree menu's "Add Overlay"
// entries run the same handlers). A new overlay goes into the current
// folder of `tree` and is made on the state of `owner`; the template wizard
// works on its own `wizardState` with `wizard`; nothing opens while a run of
// `load` goes on (all five outlive the part). Each click holds `dialogBusy`, the window's guard of its
// modal windows.
class NewOverlayPart : public QObject {
  Q_OBJECT

 public:
  NewOverlayPart(frmMAIN& window, workspace::StateOwner& owner, templates::TemplatesOwner& wizardState, TreeOps& tree,
                 templates::WizardServices& wizard, LoadOps& load, bool& dialogBusy);

  // "+": the add-overlay dialog; "++": the template wizard first. Neither
  // opens while a render or load runs.
  void cmdADD_ITEM_Click();
  void cmdADD_ITEM_TEMPL_Click();

  QPushButton* cmdADD_ITEM = nullptr;
  QPushButton* cmdADD_ITEM_TEMPL = nullptr;

 private:
  frmMAIN& window_;
  workspace::StateOwner& owner_;
  templates::TemplatesOwner& wizardState_;
  TreeOps& tree_;
  templates::WizardServices& wizard_;
  LoadOps& load_;
  bool& dialogBusy_;
};

// The window's new-overlay part; nullptr in a window without one.
NewOverlayPart* new_overlay_part(frmMAIN& window);

}  // namespace mainwindow
