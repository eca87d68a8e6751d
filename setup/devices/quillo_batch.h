#pragma once
// The main window's Quillo button (cmdQUILLO): the recorded device settings
// of "quillo.ini" replayed onto the device through the device settings
// window, then, when "...and loading" is ticked, the current overlay loaded
// into its bound machines without questions; the status light tells how it
// went. The main window supplies its parts as hooks: the window, the tick
// box, the light and the load command.

#include <QString>

#include "setup/devices/devices_state.h"

namespace workspace {
class StateOwner;
struct QuilloSettings;
struct Workspace;
}  // namespace workspace

namespace devices {

enum class QuilloLight { kYellow, kGreen, kRed };  // ledQUILLO

class QuilloBatchHost {
 public:
  virtual ~QuilloBatchHost() = default;
  virtual void show_light(QuilloLight light) = 0;  // ledQUILLO
  // frmSETUP_MACHINE shown modally; true when it closed confirmed.
  virtual bool open_setup_machine() = 0;
  // The load is to follow: chkQUILLO_LOAD ticked and the load command there.
  virtual bool load_wanted() const = 0;
  // A render or load run is going on.
  virtual bool run_active() const = 0;
  // The load command as a fresh run (cmdLOAD_Click); true when every bound
  // machine was loaded.
  virtual bool run_load() = 0;
};

// The device the replay configures: the first machine bound to the open
// overlay (the one the load then goes to), else the device last addressed
// (`lastAddressed`, DevicesState::LastAddressed).
QString quillo_device_address(const workspace::Workspace& ws, const workspace::MachAddress& lastAddressed);

// DeviceReadout as after a device query, for the replay: no model, HDCP,
// stacking and EDID not read, one output mode (0) per recorded "DVI_MODE",
// the address of quillo_device_address().
void prepare_quillo_readout(const workspace::StateOwner& owner, DevicesOwner& devices);

// Every machine bound to the open overlay has a load result without an
// error in `ws` (false when none is bound).
bool every_bound_machine_loaded(const workspace::Workspace& ws);

// A setting is recorded that the replay sends (the no-signal setting is
// recorded but not replayed).
bool quillo_recording_present(const workspace::QuilloSettings& q);

// cmdQUILLO_Click. False when it did nothing: a run is going on, or the
// button's run has not ended yet (a second press through ALT+A). With no
// recording to replay, the light turns red and the operator is told where
// the recording is missing; the settings window does not open and nothing
// is loaded.
bool cmdQUILLO_Click(workspace::StateOwner& owner, DevicesOwner& devices, QuilloBatchHost& host);

}  // namespace devices
