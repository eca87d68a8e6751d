#pragma once
// The Scheduling mode as a part of the main window: the scheduling panel in
// its place of frameBATCH, its services over the window (the small dialogs,
// the control locking, the workspace tree, the field editor's save), the
// job chain that runs an event's renders and loads, and the schedule check
// and the event player on the window's timers (timerSCHEDULE,
// Timer_PARALLEL_PLAN).

#include <QObject>
#include <QPointer>

#include <memory>

#include "setup/mainwindow/main_parts.h"
#include "setup/schedule/schedule_state.h"

namespace schedule {
class JobChain;
class Scheduling;
class SchedulingPanel;
}  // namespace schedule

namespace workspace {
class StateOwner;
}

namespace mainwindow {

class frmMAIN;

// The window's child; the panel lives in the window's placeSCHEDULING.
// The panel works on the state of `owner` and the schedule of `schedule`;
// `chain` (not owned; none in a window without the load part) drives the
// loads of every event run; it outlives the part. The events open overlays
// in the tree of `tree` and save them through `fields` (both outlive it).
class SchedulingPart : public QObject, public SchedulingOps {
  Q_OBJECT

 public:
  SchedulingPart(frmMAIN& window, workspace::StateOwner& owner, schedule::ScheduleOwner& schedule,
                 schedule::JobChain* chain, TreeOps& tree, FieldOps& fields);
  ~SchedulingPart() override;

  schedule::SchedulingPanel* panel() const;

  void init_event_table() override;
  void set_schedule_switch(bool ticked) override;
  void schedule_switch_click() override;
  void show_event_overlays() override;
  bool event_unsaved() override;
  bool leave_scheduling() override;
  void keep_event_play_caption() override;
  void schedule_tick() override;
  void plan_tick() override;

 private:
  struct Host;
  schedule::Scheduling& scheduling();

  std::unique_ptr<Host> host_;
  QPointer<schedule::SchedulingPanel> panel_;
};

// The window's scheduling part and its panel; nullptr in a window without
// one.
SchedulingPart* scheduling_part(frmMAIN& window);
schedule::SchedulingPanel* scheduling_panel(frmMAIN& window);

}  // namespace mainwindow
