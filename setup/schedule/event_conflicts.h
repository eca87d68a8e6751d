#pragma once
// The overlays of the current event checked against the workspace: which
// are missing and which share a bound machine with another overlay of the
// same event.

#include <QString>

#include "setup/schedule/schedule_state.h"

namespace workspace {
struct Workspace;
}

namespace schedule {

// LabelsFolder of `ws` + the overlay name (either separator) + "/"; empty
// when the name is empty or would leave the labels folder, so it is never
// used in a path.
QString event_overlay_folder(const workspace::Workspace& ws, const QString& overlayName);

// Refreshes Machines and State of every overlay of the current event of
// `schedule`, with the labels folder and the machines of `ws`: an
// overlay whose folder holds no "programme.ini" (or whose name leaves the
// labels folder) is marked and gets no machines; the others get the
// machines of their "bind.ini", and two overlays that share a machine are
// both marked, announced by `schedule`. The current overlay and
// BoundMachines are left as they are.
void check_event_conflicts(const workspace::Workspace& ws, ScheduleOwner& schedule);

}  // namespace schedule
