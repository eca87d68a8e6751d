#pragma once
// The machine wizard's method page (step 2) with its scan range box, and the
// scan preparation page (step 20): the range fields, their hints, and whether
// NEXT may be used; the computer's address proposed for the subnet and the
// choice of a fast or a slow network.

#include <QString>

#include "setup/devices/wizard_state.h"

namespace workspace {
struct WorkspaceSettings;
}

namespace devices {

class ScanRangePage {
 public:
  // Offers the default device address of `settings` (read when used).
  ScanRangePage(const workspace::WorkspaceSettings& settings, WizardState& w) : settings_(settings), state_(w) {}

  // The fields as the window's load leaves them.
  void load();
  // The method: 0 automatic detection (the range box shown), 1 manual addition.
  void selADD_Click(int index);
  void txtLOOKUP1_Change(const QString& text);
  void txtLOOKUP2_Change(const QString& text);
  void cmdLOOKUP1_DEFAULT_Click();
  void cmdLOOKUP2_DEFAULT_Click();
  void chkLOOKUP2_Click(bool ticked);
  void check_scan_range();
  // NEXT of step 2: step 3 for manual addition, else step 20.
  void cmdNEXT_ADD_Click();
  // Entry of step 20.
  void propose_pc_address();

  bool manual_chosen() const;

 private:
  const workspace::WorkspaceSettings& settings_;
  WizardState& state_;
};

// The default device address of the settings and its first three numbers.
QString default_device_address(const workspace::WorkspaceSettings& settings);
QString default_address_prefix(const workspace::WorkspaceSettings& settings);

}  // namespace devices
