#include "setup/devices/quillo_batch.h"

#include "setup/workspace/load_results.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

using workspace::Aspect;
using workspace::StateOwner;

void mark_running(StateOwner& owner, bool running) {
  owner.change(Aspect::kOptions, [running](workspace::Workspace& ws) { ws.options.QuilloBatchRunning = running; });
}

void set_unattended(StateOwner& owner, int32_t state) {
  owner.change(Aspect::kAppState, [state](workspace::Workspace& ws) { ws.options.Unattended = state; });
}

// The load with no question or message box shown; the unattended state as
// it was afterwards.
bool load_unattended(StateOwner& owner, QuilloBatchHost& host) {
  const int32_t kept = owner.state().options.Unattended;
  set_unattended(owner, workspace::kAutomatic);
  const bool loaded = host.run_load();
  set_unattended(owner, kept);
  return loaded;
}

}  // namespace

QString quillo_device_address(const workspace::Workspace& ws) {
  const common::LongList& bound = ws.machines.BoundMachines;
  if (bound.count() > 0) {
    const int index = bound[1];
    if (index >= 1 && index <= ws.machines.KXmachs.upperBound()) {
      const QString address = workspace::split_ip_settings(ws.machines.KXmachs[index].IPSettings, ws.settings.DevicePort).Address;
      if (!address.isEmpty()) return address;
    }
  }
  return ws.machines.Address.Address;
}

void prepare_quillo_readout(StateOwner& owner) {
  const QString address = quillo_device_address(owner.state());
  owner.change(Aspect::kDevices, [&address](workspace::Workspace& ws) {
    workspace::DeviceReadout& r = ws.devices.readout;
    r.Model.clear();
    r.InputHdcp = r.Stacking = r.EdidType = -1;
    r.OutputModes.clear();
    for (int n = 1; n <= ws.quillo.DviModes.count(); ++n) r.OutputModes.append(0);
    r.Address = address;
  });
}

bool every_bound_machine_loaded(const workspace::Workspace& ws) {
  const common::LongList& bound = ws.machines.BoundMachines;
  if (bound.count() < 1) return false;
  for (int i = 1; i <= bound.count(); ++i) {
    if (workspace::machine_loaded_ok(ws.results, bound[i]) == 0) return false;
  }
  return true;
}

bool cmdQUILLO_Click(StateOwner& owner, QuilloBatchHost& host) {
  if (owner.state().options.QuilloBatchRunning || host.run_active()) return false;
  mark_running(owner, true);
  prepare_quillo_readout(owner);
  host.show_light(QuilloLight::kYellow);
  owner.change(Aspect::kDevices, [](workspace::Workspace& ws) { ws.devices.QuilloBatch = true; });
  const bool confirmed = host.open_setup_machine();
  // A window that closed before its replay ended leaves no replay behind
  // for the next time it opens.
  owner.change(Aspect::kDevices, [](workspace::Workspace& ws) { ws.devices.QuilloBatch = false; });
  bool ok = confirmed;
  if (confirmed && host.load_wanted()) ok = load_unattended(owner, host);
  host.show_light(ok ? QuilloLight::kGreen : QuilloLight::kRed);
  mark_running(owner, false);
  return true;
}

}  // namespace devices
