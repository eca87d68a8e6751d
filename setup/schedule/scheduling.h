#pragma once
// The Scheduling mode of the main window as logic: the playlists, the event
// list and editor, the overlays of an event, the event player with its log,
// and the schedule evaluation. The handlers bear the names of the controls
// they serve; they change the model (scheduling_model.h), the schedule's
// own state (schedule_state.h) and the program's state, and announce each
// change (changed(), and the schedule's holder). The window puts the model
// into its controls.

#include <QObject>
#include <QTimer>

#include <memory>
#include <utility>

#include "setup/schedule/schedule_state.h"
#include "setup/schedule/scheduling_host.h"
#include "setup/schedule/scheduling_model.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/services.h"

namespace schedule {

class PlaylistPanel;
class EventList;
class EventOverlaysPanel;
class EventPlayer;
class ScheduleEvaluator;

class Scheduling : public QObject {
  Q_OBJECT

 public:
  // On the state of `owner` and the schedule's own `schedule`, with the
  // main window's services `host` (none owned; all outlive the Scheduling).
  Scheduling(workspace::StateOwner& owner, ScheduleOwner& schedule, SchedulingHost& host, QObject* parent = nullptr);
  ~Scheduling() override;

  SchedulingModel& model() { return model_; }
  const SchedulingModel& model() const { return model_; }

  SchedulingHost& host() { return host_; }
  // The program's state: read here, changed through the owner's operations.
  workspace::StateOwner& owner() { return owner_; }
  const workspace::Workspace& state() const { return owner_.state(); }
  // The message table of the state.
  const workspace::MessageTable& messages() const { return owner_.state().messages; }
  // The schedule's own state (the events, the player) and its holder.
  const ScheduleState& schedule() const { return schedule_.state(); }
  ScheduleOwner& schedule_owner() { return schedule_; }
  // A change of the schedule's state (playlists, events, the player),
  // announced at once.
  template <typename Edit>
  void edit_schedule(Edit&& edit) {
    schedule_.change(std::forward<Edit>(edit));
  }
  // EventRunning of the program's state: the main controls stay locked
  // while an event is marked as running.
  void set_event_running(bool on);
  // The job chain the player drives; not owned (nullptr: none, an event
  // then queues nothing).
  void set_job_chain(JobChain* chain) { chain_ = chain; }
  JobChain* job_chain() const { return chain_; }

  PlaylistPanel& playlists() { return *playlists_; }
  EventList& event_list() { return *events_; }
  EventOverlaysPanel& overlays() { return *overlays_; }
  EventPlayer& player() { return *player_; }
  ScheduleEvaluator& evaluator() { return *evaluator_; }

  // The timers: timerSCHEDULE (250 ms, runs from the start) and
  // Timer_PARALLEL_PLAN (1000 ms, runs while an event runs).
  QTimer& schedule_timer() { return *scheduleTimer_; }
  QTimer& plan_timer() { return *planTimer_; }
  // The main window's timers in place of the Scheduling's own (which stop):
  // the window delivers their ticks (timerSCHEDULE_Timer,
  // Timer_PARALLEL_PLAN_Timer); the player starts and stops the plan timer.
  void use_timers(QTimer& schedule, QTimer& plan);

  // What the main window calls: the mode was shown (set_mode 3); may the
  // mode be left (false: the operator keeps unsaved events); the start for
  // unattended scheduled execution ("/a"); the bindings of an overlay
  // changed while the mode is shown (the 1 s clock).
  void mode_shown();
  bool confirm_leave();
  void start_unattended();
  void bindings_changed();
  // True while an event has edits that are not saved.
  bool unsaved_edits() const;

  // event_view_busy: set while controls are rebuilt; the event and overlay
  // selection handlers return at once meanwhile.
  bool event_view_busy = false;

  // Message boxes through the workspace services; none while the program
  // runs unattended (inform does nothing, ask answers kCancel).
  void inform(const QString& text, const QString& title);
  workspace::Answer ask(const QString& text, const QString& title, workspace::Buttons buttons,
                        workspace::BoxIcon icon = workspace::BoxIcon::kQuestion);
  bool unattended() const;
  // The app state of the external control, announced.
  void set_app_state(workspace::AppStateCode state);

  // Marks a handler's run: the outermost one announces the change at its end.
  class Change {
   public:
    explicit Change(Scheduling& s);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

   private:
    Scheduling& scheduling_;
  };

 signals:
  void changed();

 private:
  workspace::StateOwner& owner_;
  ScheduleOwner& schedule_;
  SchedulingHost& host_;
  SchedulingModel model_;
  JobChain* chain_ = nullptr;
  int changeDepth_ = 0;
  QTimer ownScheduleTimer_;
  QTimer ownPlanTimer_;
  QTimer* scheduleTimer_ = &ownScheduleTimer_;
  QTimer* planTimer_ = &ownPlanTimer_;
  std::unique_ptr<PlaylistPanel> playlists_;
  std::unique_ptr<EventList> events_;
  std::unique_ptr<EventOverlaysPanel> overlays_;
  std::unique_ptr<EventPlayer> player_;
  std::unique_ptr<ScheduleEvaluator> evaluator_;
};

}  // namespace schedule
