#pragma once
// The main window's Quillo button (cmdQUILLO): the recorded device settings
// of "quillo.ini" replayed onto the device through the device settings
// window, then, when "...and loading" is ticked, the current overlay loaded
// into its bound machines without questions; the status light tells how it
// went. The main window supplies its parts as hooks: the window, the tick
// box, the light and the load command.

#include <QString>

#include <functional>

namespace devices {

enum class QuilloLight { kYellow, kGreen, kRed };  // ledQUILLO

struct QuilloBatchHooks {
  std::function<void(QuilloLight)> showLight;
  // frmSETUP_MACHINE shown modally; true when it closed confirmed (DialogOK
  // not 0).
  std::function<bool()> openSetupMachine;
  std::function<bool()> loadTicked;  // chkQUILLO_LOAD
  // A render or load run is going on.
  std::function<bool()> runActive;
  // The load command as a fresh run (cmdLOAD_Click); true when every bound
  // machine was loaded. Empty while the load command is not there.
  std::function<bool()> load;
};

// The device the replay configures: the first machine bound to the open
// overlay (the one the load then goes to), else the device last addressed
// (MachAddress).
QString quillo_device_address();

// DeviceReadout as after a device query, for the replay: no model, HDCP,
// stacking and EDID not read, one output mode (0) per recorded "DVI_MODE",
// the address of quillo_device_address().
void prepare_quillo_readout();

// Every machine bound to the open overlay has a load result without an
// error (false when none is bound).
bool every_bound_machine_loaded();

// cmdQUILLO_Click. False when it did nothing: a run is going on, or the
// button's run has not ended yet (a second press through ALT+A).
bool cmdQUILLO_Click(const QuilloBatchHooks& hooks);

}  // namespace devices
