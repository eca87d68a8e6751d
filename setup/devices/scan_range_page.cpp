/*
 * Keeps the scan range box of the wizard in step with the operator's input. The change handlers
 * write into the form of the shared WizardState and then run check_scan_range(), which turns the
 * fields into hints and the state of NEXT. The buttons for default values go through those same
 * handlers, so the dependent fields and hints follow. load() only sets the starting values, taken
 * from the workspace settings.
 */
#include "setup/devices/scan_range_page.h"

#include "setup/workspace/state.h"

namespace devices {

QString default_device_address(const workspace::WorkspaceSettings& settings) { return settings.DefaultDeviceAddress; }

QString default_address_prefix(const workspace::WorkspaceSettings& settings) {
  AddressParts p{};
  ip_to_parts(default_device_address(settings), p);
  return QStringLiteral("%1.%2.%3").arg(p[0]).arg(p[1]).arg(p[2]);
}

void ScanRangePage::load() {
  WizardForm& f = state_.form;
  f.selADD[0].checked = true;
  f.selADD[1].checked = false;
  f.frameDETECT_RANGE.visible = true;
  f.txtLOOKUP1.text = default_device_address(settings_);
  f.chkLOOKUP2.checked = false;
  f.txtLOOKUP2.text = default_address_prefix(settings_) + QStringLiteral(".254");
  f.txtLOOKUP2.enabled = false;
  f.cmdLOOKUP2_DEFAULT.enabled = false;
  for (ControlState* hint : {&f.labIP1_WRONG, &f.labIP2_WRONG, &f.labIP2_WRONG2, &f.labIP2_WRONG3, &f.labIP2_WRONG4})
    hint->visible = false;
  f.selLAN_SLOW.checked = true;
  f.selLAN_FAST.checked = false;
  f.txtPC_MASK.text = kProposedMask;
}

bool ScanRangePage::manual_chosen() const { return state_.form.selADD[1].checked; }

void ScanRangePage::selADD_Click(int index) {
  state_.form.selADD[0].checked = index == 0;
  state_.form.selADD[1].checked = index == 1;
  state_.form.frameDETECT_RANGE.visible = index == 0;
  check_scan_range();
}

void ScanRangePage::txtLOOKUP1_Change(const QString& text) {
  WizardForm& f = state_.form;
  f.txtLOOKUP1.text = text;
  // The new end is worked out from the new start and the end still shown, so it must be stored
  // before the check compares the pair.
  f.txtLOOKUP2.text = end_after_start_change(text, f.txtLOOKUP2.text, state_.address_parts);
  check_scan_range();
}

void ScanRangePage::txtLOOKUP2_Change(const QString& text) {
  state_.form.txtLOOKUP2.text = text;
  check_scan_range();
}

void ScanRangePage::cmdLOOKUP1_DEFAULT_Click() { txtLOOKUP1_Change(default_device_address(settings_)); }

void ScanRangePage::cmdLOOKUP2_DEFAULT_Click() {
  txtLOOKUP2_Change(default_end_address(state_.form.txtLOOKUP1.text, state_.address_parts));
}

void ScanRangePage::chkLOOKUP2_Click(bool ticked) {
  WizardForm& f = state_.form;
  f.chkLOOKUP2.checked = ticked;
  // Ticking puts a fresh default end in the field. Unticking leaves the text standing, and the
  // check is told through the flag that the end was not chosen.
  if (ticked) cmdLOOKUP2_DEFAULT_Click();
  f.txtLOOKUP2.enabled = ticked;
  f.cmdLOOKUP2_DEFAULT.enabled = ticked;
  check_scan_range();
}

void ScanRangePage::check_scan_range() {
  WizardForm& f = state_.form;
  const RangeHints h = scan_range_hints(manual_chosen(), f.txtLOOKUP1.text, f.chkLOOKUP2.checked, f.txtLOOKUP2.text,
                                        state_.address_parts);
  // With manual addition chosen these two labels keep their last state; the three below and NEXT
  // are set for both methods.
  if (!manual_chosen()) {
    f.labIP1_WRONG.visible = h.startWrong;
    f.labIP2_WRONG.visible = h.endWrong;
  }
  f.labIP2_WRONG2.visible = h.notHigher;
  f.labIP2_WRONG3.visible = h.otherSubnet;
  f.labIP2_WRONG4.visible = h.lastNumber;
  f.cmdNEXT_ADD.enabled = h.nextEnabled;
}

void ScanRangePage::cmdNEXT_ADD_Click() {
  state_.steps->show_wizard_step(manual_chosen() ? WizardStep::kType : WizardStep::kScanPrepare);
}

void ScanRangePage::propose_pc_address() {
  // The qualified name is needed: unqualified, it would find this member, which takes no
  // arguments.
  state_.form.txtADD_AUTO_PC_IP.text = devices::propose_pc_address(state_.form.txtLOOKUP1.text, state_.address_parts);
}

}  // namespace devices
