/*
 * Tries the addresses of a range one after another on the device port and lists what answers. For
 * each address it skips known devices and this computer's own control server, then asks for the
 * model and, where it applies, the network name. New devices go into the found list, and each line
 * on show carries the index of its entry, or 0 when it cannot be added. The ticked lines are later
 * turned into machine records, one per output. Events are processed during the scan, so a stop
 * request can arrive while it runs.
 */
#include "setup/devices/network_scan.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QStringList>

#include "common/ip_settings.h"
#include "common/strings.h"
#include "setup/devices/device_commands.h"
#include "setup/devices/machine_list.h"
#include "setup/devices/machine_types.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

int device_port(const workspace::Workspace& w) { return w.settings.DevicePort; }

bool control_server_on(const workspace::Workspace& w) {
  // A negative override means that none is given and the startup setting decides; 0 forces the
  // server off and a positive value forces it on.
  const int32_t over = w.options.ControlEnabledOverride;
  return over >= 0 ? over != 0 : w.startup.ControlEnabled;
}

// The scan's progress through the range, 0 to 100.
int32_t progress_percent(int32_t n, int32_t s, int32_t e) {
  // A single address or a reversed range shows 0 and avoids a division by zero. From 10 to 20,
  // address 15 gives 100 * 5 / 10 = 50.
  if (e <= s) return 0;
  return common::ClampLong(0, 100, common::round_long(100.0 * (n - s) / (e - s)));
}

}  // namespace

bool own_control_endpoint(const workspace::Workspace& ws, const QString& ip) {
  // When the server is off or uses another port, a connection to the device port cannot reach it,
  // and the address is scanned like the rest.
  if (!control_server_on(ws) || ws.startup.ControlPort != device_port(ws)) return false;
  const QHostAddress address(ip);
  return address.isLoopback() || QNetworkInterface::allAddresses().contains(address);
}

int NetworkScan::installed_at(const QString& address) const {
  // Entries count from 1, which leaves 0 free for "not installed". The comparison is by exact
  // text, so it works for a network name as well as for a numeric address.
  for (int d = 1; d <= state_.device_list.upper_bound(); ++d) {
    if (state_.device_list[d].address == address) return d;
  }
  return 0;
}

void NetworkScan::scan_machines() {
  // The event processing in the loop can lead back here; a second scan would share the link, the
  // list and the stop flag with the first.
  if (running_ || state_.closing) return;
  running_ = true;
  WizardForm& f = state_.form;
  const workspace::MessageTable& table = owner_.state().messages;
  f.txtAUTO.text = workspace::MSG(table, workspace::msg::kScanning);
  f.cmdADD_FOUND.enabled = false;
  f.cmdBACK21.enabled = false;
  f.lstFOUND.enabled = false;
  f.cmdSTOP_SCAN.visible = true;

  AddressParts parts = state_.address_parts;
  // Only the last byte of the end address is used. The start address is parsed second and
  // overwrites the parts, so the scan stays within the start address's first three bytes: last
  // bytes 10 and 12 give 10, 11 and 12.
  ip_to_parts(f.txtLOOKUP2.text, parts);
  const int32_t e = common::ClampLong(1, 254, parts[3]);
  ip_to_parts(f.txtLOOKUP1.text, parts);
  const int32_t s = parts[3];
  f.lstFOUND.clear();
  state_.found_list.clear();
  state_.stop_requested = false;
  state_.link->clear_abort();
  const bool range = f.chkLOOKUP2.checked;
  // The first address is tried even without a range or with an end below the start.
  do {
    state_.address_parts = parts;
    const QString ip = parts_to_ip(parts);
    f.txtCHEKING_IP.text = workspace::MSG(table, workspace::msg::kCheckingIpAddress) + QLatin1Char(' ') + ip +
                           QStringLiteral(" (") + QString::number(progress_percent(parts[3], s, e)) +
                           QStringLiteral("%)");
    f.txtIPSELECTED.text = ip;
    state_.view->show_form();
    // Lets the new text be painted and a press of the stop button be handled before the next
    // address is tried.
    QCoreApplication::processEvents();
    if (state_.stop_requested || state_.closing || !check_address(ip)) break;
    ++parts[3];
  } while (range && parts[3] <= e);

  // A check leaves its connection open, so the last one is closed here, also after a stop.
  state_.link->close();
  enable_add_found();
  if (f.cmdADD_FOUND.enabled) {
    f.txtAUTO.text = workspace::MSG(table, workspace::msg::kScanningOverCheckDevices);
    f.txtCHEKING_IP.text = workspace::MSG(table, workspace::msg::kCheckingAlreadyInstalledDevices);
  } else {
    f.txtAUTO.text = workspace::MSG(table, workspace::msg::kScanningOverNoNew);
    f.txtCHEKING_IP.text = workspace::MSG(table, workspace::msg::kScanningOverNoNew);
  }
  f.cmdBACK21.enabled = true;
  f.lstFOUND.enabled = true;
  f.cmdSTOP_SCAN.visible = false;
  running_ = false;
  state_.view->show_form();
}

bool NetworkScan::check_address(const QString& ip) {
  DeviceConnection& link = *state_.link;
  const int installed = installed_at(ip);
  // A known device is not contacted. Its line gets index 0 and no tick, which keeps it from being
  // added again.
  if (installed > 0) {
    state_.form.lstFOUND.add(workspace::MSG(owner_.state().messages, workspace::msg::kAlreadyInstalled) +
                                 QLatin1Char(' ') + ip + QStringLiteral(":  ") +
                                 machines_.device_display_name(installed),
                             0, false);
    return true;
  }
  if (own_control_endpoint(owner_.state(), ip)) return true;
  const int tries = state_.form.selLAN_SLOW.checked ? kScanTriesSlow : kScanTriesFast;
  // No connection just means that the scan goes on; only an abort ends it. The same holds for a
  // missing reply to the model query.
  if (!link.connect_to(ip, device_port(owner_.state()), tries)) return !link.aborted();
  link.send_command(identity_query(QLatin1String(kModelWord)));
  if (!link.wait_reply(kScanReplySeconds, identity_prefix(QLatin1String(kModelWord)))) return !link.aborted();
  const QString model = link.last_reply().mid(10).toUpper();
  const int type = type_for_model(devices_.state().KXmachTypes, model);
  // Something answered, but its model is not in the catalogue: it is passed over without a line.
  if (type == 0) return true;

  int32_t dhcp = 0;
  link.send_command(identity_query(QLatin1String(kDhcpWord)));
  if (link.wait_reply(kScanReplySeconds, identity_prefix(QLatin1String(kDhcpWord))))
    dhcp = number_value(link.last_reply().mid(13));
  QString name;
  if (dhcp != 0) {
    link.send_command(identity_query(QLatin1String(kNameWord)));
    if (link.wait_reply(kScanReplySeconds, identity_prefix(QLatin1String(kNameWord)))) name = link.last_reply().mid(9);
  }
  // An abort during the last two queries would leave the DHCP details incomplete, so the device is
  // not listed.
  if (link.aborted()) return false;
  list_device(ip, type, model, dhcp, name);
  return true;
}

void NetworkScan::list_device(const QString& ip, int type, const QString& model, int dhcp, const QString& name) {
  ListState& list = state_.form.lstFOUND;
  FoundDevice found;
  found.type_index = type;
  found.model = model;
  // A DHCP device that gave no name is kept by the address it answered at.
  found.dhcp = dhcp != 0 && !name.isEmpty() ? 1 : 0;
  // A DHCP device can get another numeric address later, so its name is what is stored.
  found.address = found.dhcp != 0 ? name : ip;
  QString text = ip + QStringLiteral(":  ") + model;
  if (found.dhcp != 0) {
    // check_address looked only for the numeric address; a device installed under its name is
    // recognised here.
    const int installed = installed_at(name);
    if (installed > 0) {
      list.add(workspace::MSG(owner_.state().messages, workspace::msg::kAlreadyInstalled) + QLatin1Char(' ') + name +
                   QStringLiteral(" - ") + ip + QStringLiteral(" (DHCP): ") + machines_.device_display_name(installed),
               0, false);
      return;
    }
    text = name + QStringLiteral(" - ") + ip + QStringLiteral(" (DHCP):  ") + model;
  }
  // Appended first, because the line then takes the list's new upper bound as its index: 1 for the
  // first device.
  state_.found_list.append(found);
  list.add(text, state_.found_list.upper_bound(), true);
}

void NetworkScan::cmdSTOP_SCAN_Click() {
  if (running_) state_.stop_requested = true;
}

void NetworkScan::lstFOUND_Click(int line, bool ticked) {
  ListState& list = state_.form.lstFOUND;
  if (line >= 0 && line < list.count()) {
    list.selected = line;
    list.ticked[line] = ticked;
  }
  enable_add_found();
}

void NetworkScan::enable_add_found() {
  const ListState& list = state_.form.lstFOUND;
  bool any = false;
  // Lines with index 0 do not count, even when ticked.
  for (int i = 0; i < list.count() && !any; ++i) any = list.ticked.at(i) && list.data.at(i) > 0;
  state_.form.cmdADD_FOUND.enabled = any;
}

QString NetworkScan::free_name(const QString& base, const QStringList& taken) const {
  QString name = base;
  // The counter goes in front of the unchanged base and does not pile up: with "010" taken, "0010"
  // is tried, then "1010".
  for (int counter = 0; taken.contains(name); ++counter) name = QString::number(counter) + base;
  return name;
}

void NetworkScan::add_device(workspace::Workspace& ws, const FoundDevice& f, QStringList& taken) const {
  common::List<workspace::KXmach>& table = ws.machines.KXmachs;
  QString base;
  if (f.dhcp != 0) {
    // A name from DHCP gives "D" and its last six characters; a numeric address gives its last
    // byte in three digits, so 7 becomes "007".
    base = QStringLiteral("D") + f.address.right(6);
  } else {
    AddressParts p{};
    ip_to_parts(f.address, p);
    base = QStringLiteral("%1").arg(p[3], 3, 10, QLatin1Char('0'));
  }
  const QString name = free_name(base, taken);
  // Recorded at once, so that the next device of the same click cannot get this name.
  taken << name;
  const QString model = common::trim_blanks(f.model);
  const QString group =
      model + QLatin1Char('_') + name + QLatin1Char('_') + ws.env.now().toString(QStringLiteral("yyyyMMddHHmmss"));
  const devices::KXmachType* type = machine_type(devices_.state().KXmachTypes, f.type_index);
  // A type that is no longer found still yields one record.
  const int outputs = type != nullptr ? type->noutputs : 1;
  for (int o = 1; o <= outputs; ++o) {
    workspace::KXmach m;
    m.Machine = name + two_digits(o);
    m.Comment = QStringLiteral("out") + two_digits(o);
    m.Group = group;
    // Names count outputs from 1 and the connection settings count them from 0, so output 1 gets
    // channel 0.
    m.IPSettings = common::ip_settings_text(f.address, device_port(ws), o - 1);
    m.TypeKey = model;
    table.append(m);
  }
}

void NetworkScan::add_found_devices() {
  ListState& list = state_.form.lstFOUND;
  for (int i = 0; i < list.count(); ++i) {
    if (list.data.at(i) == 0) list.ticked[i] = false;
  }
  state_.view->show_form();
  QCoreApplication::processEvents();
  // Logical names are kept unique against the list shown, the whole table
  // and the devices of this click.
  QStringList taken;
  for (const DeviceEntry& d : state_.device_list) taken << d.name;
  // Machine names end in the two-digit output number; without it the device's base name is left
  // for comparison.
  for (const workspace::KXmach& m : owner_.state().machines.KXmachs) taken << common::CutRight(m.Machine, 2);
  // All ticked devices are added within one change of the state.
  owner_.change(workspace::Aspect::kMachines, [&](workspace::Workspace& ws) {
    const ListState& l = state_.form.lstFOUND;
    for (int i = 0; i < l.count(); ++i) {
      const int index = l.data.at(i);
      if (l.ticked.at(i) && index >= 1 && index <= state_.found_list.upper_bound())
        add_device(ws, state_.found_list[index], taken);
    }
  });
  state_.steps->show_wizard_step(WizardStep::kMachines);
}

}  // namespace devices
