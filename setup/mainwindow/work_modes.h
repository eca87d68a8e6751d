#pragma once
// The three work modes of the main window, the mode chosen at start-up and
// the rule that locks the main controls while the program is busy.

#include <QStringList>

#include <cstdint>

#include "setup/mainwindow/main_window_state.h"

namespace workspace {
struct Workspace;
}

namespace mainwindow {

// A mode's frame, its button (a picture) and the label beside it, with the
// label's built-in caption and tool tip.
struct ModeControls {
  WorkMode mode;
  const char* frame;
  const char* button;
  const char* label;
  const char* caption;
  const char* tooltip;
};
// Overlays, Scheduling, Setup & About, in this order.
extern const ModeControls kModeControls[3];

// The mode buttons' backgrounds: the current mode's and the others'.
inline constexpr uint32_t kModeHighlightRgb = 0xC0C0C0;  // btnSELECT's built-in colour
inline constexpr uint32_t kModeNormalRgb = 0x808080;     // btnSETUP's built-in colour

// The mode the window opens in: Scheduling for an unattended start, else
// Overlays when a machine is defined, else Setup & About.
WorkMode initial_mode(const workspace::Workspace& ws);

// The value enable_main_controls gives the main controls: `enable`, forced
// off while scheduled execution is on or an event runs.
bool main_controls_enabled(const workspace::Workspace& ws, bool enable);

// Whether the workspace tree takes a selection: not while scheduled
// execution is on or an event runs, nor while a render or load is under way
// (from a controller's request on, before its deferred start), so that no
// run works on another overlay than the one it was started for.
bool tree_selectable(const workspace::Workspace& ws);

// The value enable_main_controls gives the control of the name: the tree
// also waits for the end of a render or load.
bool main_control_enabled(const workspace::Workspace& ws, const QString& name, bool enable);

// The controls enable_main_controls switches, by object name (the Quillo
// frame among them: its button starts a load).
QStringList main_control_names();

}  // namespace mainwindow
