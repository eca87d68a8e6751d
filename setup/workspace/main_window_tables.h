#pragma once
// Program-wide data of the main window: the work mode, the
// bindings-changed flag and whether the machine list is unsaved.

#include <cstdint>

namespace workspace {

// The main window's work modes (there is no mode 2).
enum WorkMode : int32_t {
  kModeOverlays = 1,
  kModeScheduling = 3,
  kModeSetup = 4,
};

struct MainWindowTables {
  int32_t Mode = kModeOverlays;
  // The open overlay's bindings changed; the clock refreshes the current
  // event's overlays in the Scheduling mode and clears it.
  bool BindingsChanged = false;
  // The machine list after "Manage Machines..." could not be written: the
  // table holds what the file does not. The close asks first; the next
  // save that writes it clears it.
  bool MachineListUnsaved = false;
};

}  // namespace workspace
