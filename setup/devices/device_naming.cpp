/*
 * Proposes and checks the logical name of a new device, then adds its machine records. A name
 * takes one path whether typed or proposed: txtLOGICALNAME_Change stores it and show_logical_names
 * checks it against the machine list, keeps it in state_.logical_name and enables or disables
 * cmdNEXT7. That enabled flag is the verdict cmdNEXT7_Click relies on before it writes one record
 * per output.
 */
#include "setup/devices/device_naming.h"

#include "common/ip_settings.h"
#include "common/strings.h"
#include "setup/devices/machine_list.h"
#include "setup/devices/machine_types.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

// Records added here end in a two-digit output number, so the last two characters are cut before
// comparing: "04501" counts as "045".
bool device_name_used(const common::List<workspace::KXmach>& machs, const QString& name) {
  for (const workspace::KXmach& m : machs) {
    if (common::CutRight(m.Machine, 2) == name) return true;
  }
  return false;
}

}  // namespace

// Control keys pass before the length test, so Backspace still works in a full field. The capital
// is written back through key, and the caller must use that changed key.
bool logical_name_key(QChar& key, const QString& text) {
  if (key.unicode() < 32) return true;
  const bool allowed = (key >= QLatin1Char('A') && key <= QLatin1Char('Z')) ||
                       (key >= QLatin1Char('a') && key <= QLatin1Char('z')) ||
                       (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char('_');
  // The length is that of the text before this key, so the seventh character is taken at size 6
  // and an eighth is refused.
  if (!allowed || text.size() >= kLogicalNameMax) return false;
  key = key.toUpper();
  return true;
}

bool comment_key(QChar key, const QString& text) { return key.unicode() < 32 || text.size() < kCommentMax; }

int DeviceNaming::outputs() const {
  const devices::KXmachType* t = machine_type(devices_.state().KXmachTypes, state_.selected_type);
  // An unknown type counts as one output, so the page can still show a name; cmdNEXT7_Click
  // refuses such a type.
  return t != nullptr ? t->noutputs : 1;
}

void DeviceNaming::cmdSETRECOMMENDED_Click() {
  ip_to_parts(state_.form.txtIPSELECTED.text, state_.address_parts);
  const QString base = QStringLiteral("%1").arg(state_.address_parts[3], 3, 10, QLatin1Char('0'));
  QString name = base;
  for (int counter = 0; device_name_used(owner_.state().machines.KXmachs, name); ++counter)
    name = QString::number(counter) + base;
  txtLOGICALNAME_Change(name);
}

void DeviceNaming::txtLOGICALNAME_Change(const QString& text) {
  state_.form.txtLOGICALNAME.text = text;
  show_logical_names();
}

void DeviceNaming::txtCOMMENT_Change(const QString& text) { state_.form.txtCOMMENT.text = text; }

// Looks for the full record names, so "ABC" with two outputs is taken as soon as either "ABC01" or
// "ABC02" exists.
bool DeviceNaming::name_taken(const QString& name, int count) const {
  for (int k = 1; k <= count; ++k) {
    const QString output = name + two_digits(k);
    for (const workspace::KXmach& m : owner_.state().machines.KXmachs) {
      if (m.Machine == output) return true;
    }
  }
  return false;
}

void DeviceNaming::show_logical_names() {
  WizardForm& f = state_.form;
  state_.logical_name = f.txtLOGICALNAME.text;
  const QString& name = state_.logical_name;
  if (name.isEmpty()) {
    f.txtLOGICALNAMERESULT.text = workspace::MSG(owner_.state().messages, workspace::msg::kInvalidName);
    f.cmdNEXT7.enabled = false;
    return;
  }
  const int n = outputs();
  // For "ABC" and four outputs the page shows "ABC01 ... ABC04"; for one output just "ABC01".
  QString result = name + QStringLiteral("01");
  if (n > 1) result += QStringLiteral(" ... ") + name + two_digits(n);
  const bool taken = name_taken(name, n);
  f.txtLOGICALNAMERESULT.text =
      taken ? result + QStringLiteral(" - ") + workspace::MSG(owner_.state().messages, workspace::msg::kNameAlreadyUse)
            : result;
  f.cmdNEXT7.enabled = !taken;
}

void DeviceNaming::cmdNEXT7_Click() {
  // Checked again at the click, since the machine list may have changed after the name was last
  // shown.
  show_logical_names();
  const devices::KXmachType* type = machine_type(devices_.state().KXmachTypes, state_.selected_type);
  if (!state_.form.cmdNEXT7.enabled || type == nullptr) return;
  QString rest = type->internal_name;
  QString first;
  // Only the part of the internal name before the first ";" goes into the type key.
  common::TakeToken(rest, first, QStringLiteral(";"));
  const QString typeKey = common::trim_blanks(first.toLower()).toUpper();
  const QString name = state_.logical_name;
  // Built once before the loop, so the outputs of one device share the group, and the time to the
  // second keeps it apart from a later device of the same type and name.
  const QString group =
      typeKey + QLatin1Char('_') + name + owner_.state().env.now().toString(QStringLiteral("yyyyMMddHHmmss"));
  const QString comment = state_.form.txtCOMMENT.text;
  // A known address typed with blanks around it is the address without them
  // (a leading blank would leave the record without an address).
  const QString address = common::trim_blanks(state_.form.txtRESULTIP.text);
  const int port = owner_.state().settings.DevicePort;
  owner_.change(workspace::Aspect::kMachines, [&](workspace::Workspace& ws) {
    // Names and comments count outputs from 1 and the address text from 0: output 2 becomes
    // "ABC02" with index 1. All records are appended within a single change.
    for (int n = 1; n <= type->noutputs; ++n) {
      workspace::KXmach m;
      m.Machine = name + two_digits(n);
      m.Comment = QStringLiteral("out") + two_digits(n) + QLatin1Char(' ') + comment;
      m.TypeKey = typeKey;
      m.IPSettings = common::ip_settings_text(address, port, n - 1);
      m.Group = group;
      ws.machines.KXmachs.append(m);
    }
  });
  state_.steps->show_wizard_step(WizardStep::kMachines);
}

void DeviceNaming::cmdBACK7_Click() { state_.steps->show_wizard_step(WizardStep::kTest); }

}  // namespace devices
