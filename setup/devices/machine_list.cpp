/*
 * Folds the records of KXmachs, one per output, into devices and writes the operator's edits back
 * to those records. fill_machine_list builds device_list, where each entry keeps the 1-based
 * positions of its records in KXmachs, and puts the device's number into the list line as item
 * data. The handlers go from the selected line to the entry and from there, through owner_.change,
 * to the records. The positions hold only while the table keeps its shape, so a deletion ends with
 * a rebuild.
 */
#include "setup/devices/machine_list.h"

#include "common/ip_settings.h"
#include "common/strings.h"
#include "setup/devices/device_commands.h"
#include "setup/devices/machine_types.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

const int kCommentMaxLength = 36;

}  // namespace

bool MachineList::ask_ok_cancel(const QString& text, const QString& title) const {
  return owner_.services().ask(text, title, workspace::Buttons::kOkCancel, workspace::BoxIcon::kQuestion) ==
         workspace::Answer::kOk;
}

QString record_address(const QString& ipSettings, int32_t devicePort) {
  return common::read_ip_settings(ipSettings, devicePort).host;
}

QString two_digits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The Group is tried before the type key. The final 1 is only an index: with an empty catalogue
// machine_type still gives nullptr for it, so callers check the pointer.
int type_of_record(const MachineTypes& types, const QString& group, const QString& typeKey) {
  int t = type_for_group(types, group);
  if (t == 0) t = type_for_model(types, typeKey);
  return t == 0 ? 1 : t;
}

// The catalogue's count wins over the number of stored records: one record of a type with noutputs
// 4 counts as 4. The records are counted only when the type index lies outside the catalogue.
int MachineList::outputs_of(const DeviceEntry& e) const {
  const devices::KXmachType* t = machine_type(devices_.state().KXmachTypes, e.type_index);
  return t != nullptr ? t->noutputs : e.outputs.count();
}

// A device is named by its outputs' own names, as "machines.ini" and every
// other window give them: the first one, and for a device of several
// outputs its last one (the type's last number after the device's name
// while the table holds only its first). `lastInFull` false gives only the
// last one's two closing characters ("LOBBY01...02").
QString MachineList::output_names(const DeviceEntry& e, const QString& between, bool lastInFull) const {
  const common::List<workspace::KXmach>& table = owner_.state().machines.KXmachs;
  const auto name = [&](int k) { return table[e.outputs[k]].Machine; };
  const QString first = e.outputs.is_empty() ? e.name + QStringLiteral("01") : name(1);
  const int n = outputs_of(e);
  if (n < 2) return first;
  // With one stored record and n = 4, a device LOBBY gets LOBBY04 as its last name here, although
  // the table holds no such record.
  const QString last = e.outputs.count() >= 2 ? name(e.outputs.upper_bound()) : e.name + two_digits(n);
  return first + between + (lastInFull ? last : last.right(2));
}

void MachineList::fill_machine_list() {
  state_.form.frameSELECTED_MACHINE.visible = false;
  state_.form.cmdMACHINE_DEL.visible = false;
  state_.device_list.clear();
  const common::List<workspace::KXmach>& table = owner_.state().machines.KXmachs;
  for (int i = 1; i <= table.upper_bound(); ++i) {
    const workspace::KXmach& m = table[i];
    // LOBBY01 and LOBBY02 both give the key LOBBY and so become one device. The comparison below
    // is case-sensitive.
    const QString key = common::CutRight(m.Machine, 2);
    int found = 0;
    for (int d = 1; d <= state_.device_list.upper_bound() && found == 0; ++d) {
      if (state_.device_list[d].name == key) found = d;
    }
    if (found == 0) {
      // Group, address, sync group and type are taken from the first record met; later records of
      // the device add only their comment and position.
      DeviceEntry e;
      e.name = key;
      e.group = m.Group;
      e.address = record_address(m.IPSettings, owner_.state().settings.DevicePort);
      e.sync_group = m.Sync_Group;
      e.type_index = type_of_record(devices_.state().KXmachTypes, m.Group, m.TypeKey);
      state_.device_list.append(e);
      found = state_.device_list.upper_bound();
    }
    // Comment and position are appended in the same pass, so comments[k] belongs to the record at
    // outputs[k]. cmdCHANGE_OUT_NAME0_Click relies on this pairing.
    common::AddString(state_.device_list[found].comments, m.Comment);
    state_.device_list[found].outputs.append(i);
  }
  ListState& list = state_.form.lstMACHINES;
  list.clear();
  for (int d = 1; d <= state_.device_list.upper_bound(); ++d) {
    list.add(output_names(state_.device_list[d], QStringLiteral(" ... "), true), d);
  }
  // The position counts from 1 and outlives the rebuild, so the same line is opened again. If the
  // last of five devices was deleted, 5 exceeds the new count of 4 and the position falls back to
  // 0.
  if (state_.selected_position > 0) {
    if (state_.selected_position <= list.count()) {
      lstMACHINES_Click(state_.selected_position - 1);
    } else {
      state_.selected_position = 0;
    }
  }
}

void MachineList::lstMACHINES_Click(int line) {
  ListState& list = state_.form.lstMACHINES;
  // A line outside the list, -1 included, leaves the earlier selection and the details shown as
  // they are.
  if (line < 0 || line >= list.count()) return;
  list.selected = line;
  state_.selected_position = line + 1;
  show_device(list.data.at(line));
}

void MachineList::show_device(int d) {
  const DeviceEntry& e = state_.device_list[d];
  const devices::KXmachType* t = machine_type(devices_.state().KXmachTypes, e.type_index);
  state_.form.txtMODEL0.text = t != nullptr ? t->machinename : QString();
  state_.form.txtBRIEF0.text = t != nullptr ? t->brief : QString();
  // Showing a device also moves the wizard's selected type, even when the catalogue has no entry
  // at that index.
  state_.selected_type = e.type_index;
  state_.form.txtIP_ADDR0.text = e.address;
  ListState& outputs = state_.form.lstOUT_NAMES;
  outputs.clear();
  for (int k = 1; k <= e.comments.upper_bound(); ++k)
    outputs.add(QString::number(k) + QStringLiteral(".  ") + e.comments[k]);
  state_.form.txtSYNC_GROUP.text = QString::number(e.sync_group);
  state_.form.frameSELECTED_MACHINE.visible = true;
  state_.form.cmdMACHINE_DEL.visible = true;
}

// Needs a selected line: both callers return first when there is none.
DeviceEntry& MachineList::selected() { return state_.device_list[state_.form.lstMACHINES.selected_data()]; }

void MachineList::cmdSYNC_GROUP_Click() {
  if (state_.form.lstMACHINES.selected < 0) return;
  DeviceEntry& e = selected();
  const int32_t value = number_value(state_.form.txtSYNC_GROUP.text);
  // The entry is changed along with the records, because the list is not rebuilt here and
  // show_device reads the number from the entry.
  e.sync_group = value;
  owner_.change(workspace::Aspect::kMachines, [&](workspace::Workspace& ws) {
    for (const int32_t i : e.outputs) ws.machines.KXmachs[i].Sync_Group = value;
  });
}

void MachineList::cmdCHANGE_OUT_NAME0_Click() {
  const ListState& devices = state_.form.lstMACHINES;
  const int line = state_.form.lstOUT_NAMES.selected;
  if (devices.selected < 0 || line < 0) return;
  const int d = devices.selected_data();
  DeviceEntry& e = state_.device_list[d];
  const int k = line + 1;
  if (k > e.comments.upper_bound()) return;
  const workspace::MessageTable& table = owner_.state().messages;
  const QString typed =
      dialogs_
          .input_box({workspace::MSG(table, workspace::msg::kEnterCommentOutput),
                      workspace::MSG(table, workspace::msg::kEnterComment), e.comments[k], kCommentMaxLength})
          .value_or(QString());
  // A cancelled box arrives as an empty text and ends here like a blank one, so a comment can be
  // replaced but not emptied. The text is stored as typed, without trimming.
  if (common::trim_blanks(typed).isEmpty()) return;
  e.comments[k] = typed;
  owner_.change(workspace::Aspect::kMachines,
                [&](workspace::Workspace& ws) { ws.machines.KXmachs[e.outputs[k]].Comment = typed; });
  show_device(d);
  // show_device has just refilled lstOUT_NAMES, so the selection is set after it.
  state_.form.lstOUT_NAMES.selected = line;
}

void MachineList::cmdMACHINE_DEL_Click() {
  if (state_.form.lstMACHINES.selected < 0) return;
  const DeviceEntry& e = selected();
  const workspace::MessageTable& table = owner_.state().messages;
  if (!ask_ok_cancel(workspace::MSG(table, workspace::msg::kKillSelectedMachine),
                     workspace::MSG(table, workspace::msg::kCrucialOperation)))
    return;
  // The second question comes only for a device with several records; its "$" is replaced by their
  // number.
  if (e.outputs.count() > 1 && !ask_ok_cancel(workspace::MSG(table, workspace::msg::kAlsoKillAllOutputs)
                                                  .replace(QLatin1Char('$'), QString::number(e.outputs.count())),
                                              workspace::MSG(table, workspace::msg::kCrucialOperation))) {
    return;
  }
  owner_.change(workspace::Aspect::kMachines, [&](workspace::Workspace& ws) {
    // The records are first marked by an empty name and then left out of a copy. Removing them one
    // by one would shift the rest: with outputs 2 and 3, taking out record 2 would turn record 3
    // into 2. A record whose name was already empty is dropped as well.
    for (const int32_t i : e.outputs) ws.machines.KXmachs[i].Machine.clear();
    common::List<workspace::KXmach> kept;
    for (const workspace::KXmach& m : ws.machines.KXmachs) {
      if (!m.Machine.isEmpty()) kept.append(m);
    }
    ws.machines.KXmachs = kept;
  });
  // Must stay last: `e` refers into device_list, which the rebuild clears, and the stored
  // positions no longer fit the shortened table.
  fill_machine_list();
}

void MachineList::cmdTEST_CONNECTION0_Click() {
  state_.form.txtTYPESELECTED.text = state_.form.txtMODEL0.text;
  state_.form.txtIPSELECTED.text = state_.form.txtIP_ADDR0.text;
  // The fields and the origin are set before the step is shown, since showing kTest runs the test
  // page's entry action at once.
  state_.test_origin = TestOrigin::kMachineList;
  state_.steps->show_wizard_step(WizardStep::kTest);
}

QString MachineList::device_display_name(int d) const {
  const DeviceEntry& e = state_.device_list[d];
  const devices::KXmachType* t = machine_type(devices_.state().KXmachTypes, e.type_index);
  return output_names(e, QStringLiteral("..."), false) + QStringLiteral(" - ") +
         (t != nullptr ? t->machinename : QString());
}

}  // namespace devices
