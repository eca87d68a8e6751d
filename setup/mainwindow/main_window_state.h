#pragma once
// The main window's own state: the work mode, the bindings-changed flag and
// whether the machine list is unsaved. The program's main makes its holder
// (MainWindowOwner) and hands it to the window, whose parts read and change
// it through the window (frmMAIN::main_state()).

#include <cstdint>

#include "setup/workspace/subsystem_state.h"

namespace mainwindow {

// The main window's work modes (there is no mode 2).
enum class WorkMode : int32_t {
  kOverlays = 1,
  kScheduling = 3,
  kSetup = 4,
};

struct MainWindowState {
  WorkMode Mode = WorkMode::kOverlays;
  // The open overlay's bindings changed; the clock refreshes the current
  // event's overlays in the Scheduling mode and clears it.
  bool BindingsChanged = false;
  // The machine list after "Manage Machines..." could not be written: the
  // table holds what the file does not. The close asks first; the next
  // save that writes it clears it.
  bool MachineListUnsaved = false;
};

// What a change of the main window's state touched: the mode frames and
// buttons follow kWorkMode; nothing shows the flags.
enum class MainWindowAspect {
  kWorkMode = 0,
  kFlags,
};

using MainWindowOwner = workspace::SubsystemState<MainWindowState, MainWindowAspect>;

}  // namespace mainwindow
