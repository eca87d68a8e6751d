#include "setup/devices/quillo_batch.h"

#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

bool call(const std::function<bool()>& hook) { return hook && hook(); }

void show(const QuilloBatchHooks& hooks, QuilloLight light) {
  if (hooks.showLight) hooks.showLight(light);
}

// The load with no question or message box shown; the unattended state as
// it was afterwards.
bool loadUnattended(const QuilloBatchHooks& hooks) {
  workspace::Workspace& ws = workspace::workspace();
  const int32_t kept = ws.options.Unattended;
  ws.options.Unattended = workspace::kAutomatic;
  const bool loaded = call(hooks.load);
  ws.options.Unattended = kept;
  return loaded;
}

}  // namespace

void prepare_quillo_readout() {
  workspace::owner().change(workspace::Aspect::kDevices, [](workspace::Workspace& ws) {
    workspace::DeviceReadout& r = ws.devices.readout;
    r.Model.clear();
    r.InputHdcp = r.Stacking = r.EdidType = -1;
    r.OutputModes.clear();
    for (int n = 1; n <= ws.quillo.DviModes.count(); ++n) r.OutputModes.append(0);
    r.Address = ws.machines.Address.Address;
  });
}

bool cmdQUILLO_Click(const QuilloBatchHooks& hooks) {
  workspace::CommandLineOptions& options = workspace::workspace().options;
  if (options.QuilloBatchRunning || call(hooks.runActive)) return false;
  options.QuilloBatchRunning = true;
  prepare_quillo_readout();
  show(hooks, QuilloLight::kYellow);
  workspace::owner().change(workspace::Aspect::kDevices, [](workspace::Workspace& ws) { ws.devices.QuilloBatch = true; });
  const bool confirmed = call(hooks.openSetupMachine);
  bool ok = confirmed;
  if (confirmed && call(hooks.loadTicked) && hooks.load) ok = loadUnattended(hooks);
  show(hooks, ok ? QuilloLight::kGreen : QuilloLight::kRed);
  workspace::workspace().options.QuilloBatchRunning = false;
  return true;
}

}  // namespace devices
