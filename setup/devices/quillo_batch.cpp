/*
 * Runs the recorded settings through the settings window and then, if wanted, loads the overlay,
 * with the light showing the outcome. cmdQUILLO_Click drives the sequence: it checks that nothing
 * is running and that a recording exists, prepares the readout, opens the window and starts the
 * load. Two flags frame the run: QuilloBatchRunning in the workspace options spans all of it,
 * while QuilloBatch in the device state spans only the time the window is open.
 */
#include "setup/devices/quillo_batch.h"

#include "common/ip_settings.h"
#include "platform/paths.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/quillo_file.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

using workspace::Aspect;
using workspace::StateOwner;

void mark_running(StateOwner& owner, bool running) {
  owner.change(Aspect::kOptions, [running](workspace::Workspace& ws) { ws.options.QuilloBatchRunning = running; });
}

void set_unattended(StateOwner& owner, workspace::UnattendedCode state) {
  owner.change(Aspect::kAppState, [state](workspace::Workspace& ws) { ws.options.Unattended = state; });
}

// The load with no question or message box shown; the unattended state as
// it was afterwards.
bool load_unattended(StateOwner& owner, QuilloBatchHost& host) {
  const workspace::UnattendedCode kept = owner.state().options.Unattended;
  set_unattended(owner, workspace::UnattendedCode::kAutomatic);
  const bool loaded = host.run_load();
  set_unattended(owner, kept);
  return loaded;
}

// Nothing to replay: a run would send nothing and still report success.
void refuse_without_recording(StateOwner& owner, QuilloBatchHost& host) {
  host.show_light(QuilloLight::kRed);
  const QString file = platform::native_separators(workspace::quillo_ini_path(owner.state().settings));
  owner.services().inform(workspace::MSG(owner.state().messages, workspace::msg::kQuilloNothingRecorded).arg(file),
                          workspace::MSG(owner.state().messages, workspace::msg::kOperationFailure));
}

}  // namespace

// One non-empty command or output mode is enough.
bool quillo_recording_present(const workspace::QuilloSettings& q) {
  for (const QString* command : {&q.HdcpIn, &q.CpEdid, &q.EdidMode, &q.OutputStacking}) {
    if (!command->isEmpty()) return true;
  }
  for (const QString& mode : q.DviModes) {
    if (!mode.isEmpty()) return true;
  }
  return false;
}

QString quillo_device_address(const workspace::Workspace& ws, const workspace::MachAddress& lastAddressed) {
  const common::LongList& bound = ws.machines.BoundMachines;
  // BoundMachines counts from 1 and holds indexes into KXmachs. An empty binding, an index out of
  // range or an empty host all fall through to the last addressed device.
  if (bound.count() > 0) {
    const int index = bound[1];
    if (index >= 1 && index <= ws.machines.KXmachs.upper_bound()) {
      const QString address =
          common::read_ip_settings(ws.machines.KXmachs[index].IPSettings, ws.settings.DevicePort).host;
      if (!address.isEmpty()) return address;
    }
  }
  return lastAddressed.Address;
}

void prepare_quillo_readout(const StateOwner& owner, DevicesOwner& devices) {
  const QString address = quillo_device_address(owner.state(), devices.state().LastAddressed);
  const int32_t outputs = owner.state().quillo.DviModes.count();
  devices.change([&address, outputs](DevicesState& d) {
    devices::DeviceReadout& r = d.readout;
    r.Model.clear();
    r.InputHdcp = r.Stacking = r.EdidType = -1;
    r.OutputModes.clear();
    // Two recorded modes give the list 0, 0; it is cleared first, so entries from an earlier
    // readout do not add up.
    for (int n = 1; n <= outputs; ++n) r.OutputModes.append(0);
    r.Address = address;
  });
}

bool every_bound_machine_loaded(const workspace::Workspace& ws) {
  const common::LongList& bound = ws.machines.BoundMachines;
  // Without this check the loop would not run for an empty binding and the result would be true.
  if (bound.count() < 1) return false;
  for (int i = 1; i <= bound.count(); ++i) {
    if (workspace::machine_loaded_ok(ws.results, bound[i]) == 0) return false;
  }
  return true;
}

bool cmdQUILLO_Click(StateOwner& owner, DevicesOwner& devices, QuilloBatchHost& host) {
  // QuilloBatchRunning stays set while the modal window is open, so a second press in that time
  // ends here.
  if (owner.state().options.QuilloBatchRunning || host.run_active()) return false;
  if (!quillo_recording_present(owner.state().quillo)) {
    refuse_without_recording(owner, host);
    // Returns true because the press was dealt with; the running mark has not been set yet, so
    // there is nothing to take back.
    return true;
  }
  mark_running(owner, true);
  // Has to come before the window opens, so that the replay meets the fresh readout and address.
  prepare_quillo_readout(owner, devices);
  host.show_light(QuilloLight::kYellow);
  devices.change([](DevicesState& d) { d.QuilloBatch = true; });
  const bool confirmed = host.open_setup_machine();
  // A window that closed before its replay ended leaves no replay behind
  // for the next time it opens.
  devices.change([](DevicesState& d) { d.QuilloBatch = false; });
  // An unconfirmed window gives red and skips the load. A confirmed one gives green if no load is
  // wanted; otherwise the result of the load decides.
  bool ok = confirmed;
  if (confirmed && host.load_wanted()) ok = load_unattended(owner, host);
  host.show_light(ok ? QuilloLight::kGreen : QuilloLight::kRed);
  mark_running(owner, false);
  return true;
}

}  // namespace devices
