#pragma once
// The Scheduling mode in the main window: the scheduling panel in its place
// of frameBATCH, its services over the window (the small dialogs, the
// control locking, the workspace tree, the field editor's save), the job
// chain that runs an event's renders and loads, and the schedule check and
// the event player on the window's timers (timerSCHEDULE,
// Timer_PARALLEL_PLAN).

namespace schedule {
class JobChain;
class SchedulingPanel;
}  // namespace schedule

namespace mainwindow {

class frmMAIN;

// Puts the scheduling panel in place on the window and its operations into
// hosted(): the event table, the scheduled-execution switch, the event
// overlays' refresh, the unsaved-event marker and the question before the
// mode is left, the play caption and the two timers' ticks. `chain` (not
// owned) drives the loads of every event run; it outlives the panel.
void install_scheduling_part(frmMAIN& window, schedule::JobChain* chain);
// The window's scheduling panel; nullptr before install_scheduling_part.
schedule::SchedulingPanel* scheduling_panel(frmMAIN& window);

}  // namespace mainwindow
