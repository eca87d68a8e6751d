#pragma once
// The package windows as a part of the main window: the export and import
// wizard and the automatic-import settings of Setup & About, and the
// overlay panel's USB export.

#include <QObject>

#include "setup/mainwindow/main_parts.h"
#include "setup/packages/packages_state.h"

class QPushButton;

namespace workspace {
class StateOwner;
}

namespace mainwindow {

class frmMAIN;
class LoadPart;

// The window's child; builds cmdEXPORT_IMPORT into frameSETUP_MACHINES
// (after cmdMANAG_MACH), cmdIMPORT_AUTO into frameSETUP_IMPORT (after
// chkIMPORT_AUTO_ENABLE, hidden unless the command line allows the
// automatic import) and cmdEXPORT_USB into the load frame (after
// cmdSHOW_RENDERED, enabled as the overlay's last render allows), holds
// them and handles their clicks. The windows work on the state of `owner`
// and the package side's `packages`; an import refills the tree of `tree`; nothing opens while a run of `load`
// goes on (both outlive the part). Each
// click holds `dialogBusy`, the window's guard of its modal windows, which
// the part shares with the window's other launchers.
class PackagesPart : public QObject, public PackageOps {
  Q_OBJECT

 public:
  PackagesPart(frmMAIN& window, workspace::StateOwner& owner, packages::PackagesOwner& packages, TreeOps& tree,
               LoadPart& load, bool& dialogBusy);

  // frmEXPORT_USB, modal.
  void show_export_usb() override;

  // The export and import wizard; an import started in it refills the
  // tree once it closed. Nothing opens while a render or load runs.
  void cmdEXPORT_IMPORT_Click();
  void cmdIMPORT_AUTO_Click();
  // "Export for USB drive": never inside a run's wait.
  void cmdEXPORT_USB_Click();

  QPushButton* cmdEXPORT_IMPORT = nullptr;
  QPushButton* cmdIMPORT_AUTO = nullptr;
  QPushButton* cmdEXPORT_USB = nullptr;

 private:
  frmMAIN& window_;
  workspace::StateOwner& owner_;
  packages::PackagesOwner& packages_;
  TreeOps& tree_;
  LoadPart& load_;
  bool& dialogBusy_;
};

// The window's packages part; nullptr in a window without one.
PackagesPart* packages_part(frmMAIN& window);

}  // namespace mainwindow
