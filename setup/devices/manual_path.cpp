/*
 * Runs the wizard steps that settle a device's type and network address by hand. The handlers keep
 * the form fields and the four shared address bytes in step: the DIP handlers own the last byte,
 * the high-part handlers fill in the first three, and the result fields are rebuilt from the bytes
 * after a valid entry. Each NEXT handler picks the following step and, where that is the test,
 * first records which route led there. The address change at the end needs two addresses prepared
 * earlier: the one the device answers at now and the one it is to get.
 */
#include "setup/devices/manual_path.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/devices/device_commands.h"
#include "setup/devices/machine_types.h"
#include "setup/devices/scan_range_page.h"
#include "setup/forms/reentry.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

// A last byte of 0 or 255 is refused because these usually mean the network itself and its
// broadcast address.
const int kDipLow = 1;
const int kDipHigh = 254;
const int kProbeSeconds = 2;
// Time left to the device after the set-address command; the result of this wait is ignored,
// unlike that of the probe.
const int kSetAddressSeconds = 1;

int32_t default_dip(const workspace::WorkspaceSettings& settings) {
  AddressParts p{};
  ip_to_parts(default_device_address(settings), p);
  return p[3];
}

// A decimal number 0 to 255 (blanks around it allowed), taken to the nearest
// whole number; false for any other text.
bool dip_number(const QString& text, int32_t& value) {
  // At least one digit must stand before the separator, so ",5" fails while "12," passes. A comma
  // becomes a point before conversion, so "12,6" is read as 12.6 and gives 13.
  static const QRegularExpression kDecimal(QStringLiteral("^[+-]?[0-9]+([.,][0-9]*)?$"));
  QString t = common::trim_blanks(text);
  if (!kDecimal.match(t).hasMatch()) return false;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  const double v = t.toDouble();
  if (v < 0 || v > 255) return false;
  value = common::round_long(v);
  return true;
}

// Three numbers a.b.c, the first 1 to 255, the others 0 to 255.
bool high_part(const QString& text) {
  const QStringList parts = common::trim_blanks(text).split(QLatin1Char('.'));
  // The count is checked before the fourth number is added, so that the added 1 really lands in
  // the last place and ip_to_parts judges only the three typed numbers.
  if (parts.size() != 3) return false;
  AddressParts p{1, 0, 0, 0};
  return ip_to_parts(parts.join(QLatin1Char('.')) + QStringLiteral(".1"), p);
}

}  // namespace

bool ManualPath::ask_ok_cancel(const QString& text, const QString& title) const {
  // Closing the box or giving an answer other than OK counts as a refusal.
  return owner_.services().ask(text, title, workspace::Buttons::kOkCancel, workspace::BoxIcon::kQuestion) ==
         workspace::Answer::kOk;
}

QRect fit_picture(const QSize& picture, const QRect& box) {
  // An empty picture or box would lead to a division by zero below, so the whole box is returned
  // instead.
  if (picture.width() <= 0 || picture.height() <= 0 || box.width() <= 0 || box.height() <= 0) return box;
  const double r = double(picture.width()) / picture.height();
  const double boxRatio = double(box.width()) / box.height();
  // The picture is narrower than the box, or of equal shape: it takes the full height. A 100 x 200
  // picture in a 300 x 200 box has ratios 0.5 and 1.5, so the width is 300 * 0.5 / 1.5 = 100 and
  // the left edge moves in by 150 - 50 = 100.
  if (r <= boxRatio) {
    const int width = common::round_long(box.width() * r / boxRatio);
    return QRect(box.left() + box.width() / 2 - width / 2, box.top(), width, box.height());
  }
  // The picture is wider than the box: it takes the full width. For 400 x 100 in a 200 x 200 box
  // the height is 200 * 1 / 4 = 50, set 75 below the top.
  const int height = common::round_long(box.height() * boxRatio / r);
  return QRect(box.left(), box.top() + box.height() / 2 - height / 2, box.width(), height);
}

void ManualPath::load() {
  WizardForm& f = state_.form;
  state_.dip_updating = false;
  ip_to_parts(default_device_address(owner_.state().settings), state_.address_parts);
  f.txtRESULTIP.text = default_device_address(owner_.state().settings);
  f.txtIPSELECTED.text = default_device_address(owner_.state().settings);
  f.labDEFAULT.visible = true;
  f.txtSTEP0_IP.text = default_device_address(owner_.state().settings);
  f.txtSETIPHIGH.text = default_address_prefix(owner_.state().settings);
  f.txtSETIP_DIP.text = QString::number(default_dip(owner_.state().settings));
  f.scrSETIP_DIP.value = default_dip(owner_.state().settings);
  f.labIPLOWSET.text = f.labIPLOWSET2.text = QString::number(default_dip(owner_.state().settings));
  f.selSTEP0[0].checked = true;
  f.selSTEP0[1].checked = false;
  selSTEP0_Click(0);
  // Stays off until lstTYPES_Click has accepted a type.
  f.cmdNEXT1.enabled = false;
  f.labSETUPBAD.visible = false;
  ListState& types = f.lstTYPES;
  types.clear();
  // List lines follow the catalogue's order; lstTYPES_Click relies on this when it turns a line
  // into a catalogue position.
  for (const devices::KXmachType& t : devices_.state().KXmachTypes) types.add(t.machinename);
}

void ManualPath::lstTYPES_Click(int line) {
  // Lines count from 0 and catalogue positions from 1. A line without a type leaves the earlier
  // choice as it was.
  const devices::KXmachType* t = machine_type(devices_.state().KXmachTypes, line + 1);
  if (t == nullptr) return;
  WizardForm& f = state_.form;
  f.lstTYPES.selected = line;
  state_.selected_type = line + 1;
  f.labDESCR.text = t->description;
  const QString picture = t->picture.isEmpty()
                              ? QString()
                              : platform::resolve_case(platform::join_path(owner_.state().env.dataFolder, t->picture));
  // A picture whose file is missing clears the preview, so that the picture of the type chosen
  // before does not stay on show.
  f.pictPREVIEWT.text = !picture.isEmpty() && platform::is_file(picture) ? picture : QString();
  f.cmdNEXT1.enabled = true;
  f.txtTYPESELECTED.text = t->machinename;
}

void ManualPath::cmdNEXT1_Click() {
  WizardForm& f = state_.form;
  f.txtCHEKING_IP.text.clear();
  f.txtIPSELECTED.text = default_device_address(owner_.state().settings);
  ip_to_parts(f.txtIPSELECTED.text, state_.address_parts);
  f.labRESULTTYPE.text = f.txtTYPESELECTED.text;
  state_.steps->show_wizard_step(WizardStep::kMethod);
}

void ManualPath::selSTEP0_Click(int index) {
  WizardForm& f = state_.form;
  f.selSTEP0[0].checked = index == 0;
  f.selSTEP0[1].checked = index == 1;
  const bool known = index == 1;
  for (ControlState* c : {&f.txtSTEP0_IP, &f.cmdSTEP0_DEFAULT}) c->visible = known;
  f.labIP[37].visible = known;
  if (known) {
    // Checks the text again on every switch to the known address, because the other choice has
    // hidden the warning and enabled NEXT whatever the field holds.
    txtSTEP0_IP_Change(f.txtSTEP0_IP.text);
  } else {
    f.labSTEP0_WRONG.visible = false;
    f.cmdNEXT0.enabled = true;
  }
}

void ManualPath::txtSTEP0_IP_Change(const QString& text) {
  WizardForm& f = state_.form;
  f.txtSTEP0_IP.text = text;
  // The text is parsed straight into the shared bytes, so a valid entry becomes the working
  // address at once. The last byte is compared only after a successful parse.
  const bool ok = ip_to_parts(text, state_.address_parts);
  const bool wrong = !ok || state_.address_parts[3] < kDipLow || state_.address_parts[3] > kDipHigh;
  f.labSTEP0_WRONG.visible = wrong;
  f.cmdNEXT0.enabled = !wrong;
}

void ManualPath::cmdSTEP0_DEFAULT_Click() { txtSTEP0_IP_Change(default_device_address(owner_.state().settings)); }

void ManualPath::cmdNEXT0_Click() {
  WizardForm& f = state_.form;
  if (!f.selSTEP0[1].checked) {
    state_.steps->show_wizard_step(WizardStep::kDefaultAddress);
    return;
  }
  state_.test_origin = TestOrigin::kKnownAddress;
  // A known address needs neither the DIP steps nor a change, so the result and the selected
  // address are the same.
  f.txtRESULTIP.text = f.txtSTEP0_IP.text;
  f.txtIPSELECTED.text = f.txtRESULTIP.text;
  state_.steps->show_wizard_step(WizardStep::kTest);
}

void ManualPath::cmdNEXT2_Click() {
  // Runs before the branch, so that the test and the DIP step both start from the default address.
  cmdSETIPDEFAULT_Click();
  if (state_.form.chkWANTCHANGEIP.checked) {
    state_.steps->show_wizard_step(WizardStep::kDipAddress);
    return;
  }
  state_.test_origin = TestOrigin::kManualPath;
  state_.steps->show_wizard_step(WizardStep::kTest);
}

void ManualPath::cmdSETIPDEFAULT_Click() {
  AddressParts p{};
  ip_to_parts(default_device_address(owner_.state().settings), p);
  // The first three bytes must be in place before the DIP handler runs, because it builds
  // txtFROMIP from all four. The high part comes after it, since its check reads the last byte
  // from labIPLOWSET2, which the DIP handler fills.
  for (int i = 0; i < 3; ++i) state_.address_parts[i] = p[i];
  txtSETIP_DIP_Change(QString::number(default_dip(owner_.state().settings)));
  cmdDEFAULTIPHIGH_Click();
  check_dip_value();
}

void ManualPath::scrSETIP_DIP_Change(int value) {
  state_.form.scrSETIP_DIP.value = value;
  // The flag breaks the circle in which the text handler sets this value and the value sets the
  // text again.
  if (!state_.dip_updating) txtSETIP_DIP_Change(QString::number(value));
}

bool ManualPath::check_dip_value() {
  int32_t v = 0;
  const bool valid = dip_number(state_.form.txtSETIP_DIP.text, v) && v >= kDipLow && v <= kDipHigh;
  state_.form.labERR_IP_LOW.visible = !valid;
  state_.form.cmdNEXT3.enabled = valid;
  return valid;
}

void ManualPath::txtSETIP_DIP_Change(const QString& text) {
  WizardForm& f = state_.form;
  // Stored first, because check_dip_value reads the form and not the argument. Invalid text ends
  // here, and the switches, the address and the labels keep the last valid value.
  f.txtSETIP_DIP.text = text;
  if (state_.dip_updating || !check_dip_value()) return;
  int32_t v = 0;
  dip_number(text, v);
  const int32_t limited = common::ClampLong(kDipLow, kDipHigh, v);
  state_.dip_updating = true;
  if (limited != v) f.txtSETIP_DIP.text = QString::number(limited);
  f.scrSETIP_DIP.value = limited;
  state_.dip_updating = false;
  show_switches(limited);
  state_.address_parts[3] = limited;
  f.labIPLOWSET.text = f.labIPLOWSET2.text = QString::number(limited);
  show_default_address();
  // The first three bytes as they stand with the new last byte: the address at which
  // cmdNEXT5_Click looks for the device.
  f.txtFROMIP.text = parts_to_ip(state_.address_parts);
}

void ManualPath::show_switches(int32_t value) {
  for (int i = 0; i < 8; ++i) {
    // Switch i stands for bit i, lowest first: 10 is 2 + 8, so indexes 1 and 3 read "1" and the
    // others "0".
    const bool down = (value & (1 << i)) != 0;
    state_.form.imdDIP[i].checked = down;
    state_.form.labDIP[i].text = down ? QStringLiteral("1") : QStringLiteral("0");
  }
}

void ManualPath::cmdNEXT3_Click() {
  WizardForm& f = state_.form;
  if (!f.chkWANTCHANGEIPHIGH.checked) {
    state_.test_origin = TestOrigin::kManualPath;
    state_.steps->show_wizard_step(WizardStep::kTest);
    return;
  }
  // The address shown in labIP_PCSET shares the device's default prefix but must not equal the
  // device's own: it ends in 1, or in 2 when the device itself has 1.
  const int32_t d = state_.address_parts[3];
  f.labIP_PCSET.text =
      default_address_prefix(owner_.state().settings) + QLatin1Char('.') + QString::number(d == 1 ? 2 : 1);
  f.labIPLOWSET.text = f.labIPLOWSET2.text = QString::number(d);
  state_.steps->show_wizard_step(WizardStep::kHighPrepare);
}

bool ManualPath::check_high_address() {
  WizardForm& f = state_.form;
  const QString high = common::trim_blanks(f.txtSETIPHIGH.text);
  const bool parsed = ip_to_parts(high + QLatin1Char('.') + f.labIPLOWSET2.text, state_.address_parts);
  // Both tests are needed: the parse fills the shared bytes from the joined address, while
  // high_part insists on exactly three numbers in the typed text.
  const bool valid = parsed && high_part(high);
  f.labERR_IP_HIGH.visible = !valid;
  f.cmdNEXT5.enabled = valid;
  return valid;
}

void ManualPath::txtSETIPHIGH_Change(const QString& text) {
  state_.form.txtSETIPHIGH.text = text;
  // With an invalid high part the result fields keep the last valid address, and NEXT is off.
  if (check_high_address()) show_default_address();
}

void ManualPath::cmdDEFAULTIPHIGH_Click() { txtSETIPHIGH_Change(default_address_prefix(owner_.state().settings)); }

void ManualPath::show_default_address() {
  WizardForm& f = state_.form;
  const QString ip = parts_to_ip(state_.address_parts);
  f.txtRESULTIP.text = ip;
  f.txtIPSELECTED.text = ip;
  f.labDEFAULT.visible = ip == default_device_address(owner_.state().settings);
}

void ManualPath::cmdNEXT5_Click() {
  // The page's buttons stay live while the change waits on the device; a
  // press of NEXT then starts no second change over the first's connection.
  forms::ReentryGuard guard(changing_);
  if (!guard || state_.closing || state_.link->waiting()) return;
  const workspace::MessageTable& table = owner_.state().messages;
  if (!ask_ok_cancel(workspace::MSG(table, workspace::msg::kImmediatelyChangingIpAddress),
                     workspace::MSG(table, workspace::msg::kChangingIpAddress)))
    return;
  WizardForm& f = state_.form;
  DeviceConnection& link = *state_.link;
  f.labSETUPBAD.visible = false;
  f.txtIPSELECTED.text = f.txtFROMIP.text;
  state_.view->show_form();
  link.clear_abort();
  // The chain stops at the first failure, so nothing is sent without a connection and no wait
  // starts after a failed send.
  const bool answered = link.connect_to(f.txtIPSELECTED.text, owner_.state().settings.DevicePort, kDeviceTries) &&
                        link.send(probe_request()) && link.wait_reply(kProbeSeconds, QString());
  if (!answered) {
    // Not reached, or no answer to the probe: the operator goes back and
    // resets the device. A connection that answered nothing stays open
    // until the next connect.
    if (link.status() == LinkStatusCode::kNoConnection) link.close();
    f.labSETUPBAD.visible = true;
    state_.view->show_form();
    return;
  }
  // The reply is not examined: the test step shows whether the device moved.
  link.send_command(set_address_command(f.txtRESULTIP.text));
  link.wait_reply(kSetAddressSeconds, QString());
  // Follows the new address even when the wait above brought no reply. The connection belongs to
  // the old address and is closed.
  f.txtIPSELECTED.text = f.txtRESULTIP.text;
  link.close();
  state_.test_origin = TestOrigin::kManualPath;
  state_.steps->show_wizard_step(WizardStep::kTest);
}

}  // namespace devices
