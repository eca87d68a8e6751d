/*
 * Joins the playlist, event, overlay, player and evaluator parts around one shared model, with one
 * timer ticking the evaluator and another the player. The entry points the window calls open a
 * Change and pass the work to a part; the outermost Change announces when it ends. The program's
 * state is changed through its owner, and message boxes are withheld in an unattended run.
 */
#include "setup/schedule/scheduling.h"

#include "setup/schedule/event_list.h"
#include "setup/schedule/event_overlays.h"
#include "setup/schedule/event_player.h"
#include "setup/schedule/playlists_panel.h"
#include "setup/schedule/schedule_evaluator.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace schedule {

namespace {

const int kScheduleTickMs = 250;
const int kPlanTickMs = 1000;

// What the controls show before the first handler runs.
void initial_model(SchedulingModel& m) {
  // chkDAY[7] starts hidden because daySundayFirst starts false, which leaves chkDAY[6] as the box
  // in use.
  for (ControlState* hidden : {&m.labNOTE_SCHEDULED1, &m.labNOTE_SCHEDULED2, &m.imgSCHEDULED, &m.txtNEXT_EV,
                               &m.frameEVENT, &m.frameEVENT_PROP, &m.frameSCHEDULE_PL, &m.imgUPDATE_EV,
                               &m.labWARN_CONFLICT, &m.txtEVENT_PROP, &m.labPROG2, &m.linePROG2, &m.chkDAY[7]}) {
    hidden->visible = false;
  }
  m.cmdINFO_EVENT.enabled = false;
  m.cmdEVENT_PLAY.text = QStringLiteral("Fire this event");
}

}  // namespace

Scheduling::Change::Change(Scheduling& s) : scheduling_(s) { ++scheduling_.changeDepth_; }

Scheduling::Change::~Change() {
  // If a handler at depth 1 calls another that opens a Change, the depth goes to 2; the inner end
  // leaves 1 and returns here, the outer end reaches 0 and announces.
  if (--scheduling_.changeDepth_ > 0) return;
  // The depth is already 0 here, so a listener that opens a Change of its own announces again;
  // doing that on each changed() would recurse without end.
  scheduling_.schedule_.announce();
  emit scheduling_.changed();
}

// The parts receive this object while it is still being built. Model and timers are declared
// before them and exist by then, but a part's constructor must not reach a part declared after it.
Scheduling::Scheduling(workspace::StateOwner& owner, ScheduleOwner& schedule, SchedulingHost& host, QObject* parent)
    : QObject(parent),
      owner_(owner),
      schedule_(schedule),
      host_(host),
      playlists_(std::make_unique<PlaylistPanel>(*this)),
      events_(std::make_unique<EventList>(*this)),
      overlays_(std::make_unique<EventOverlaysPanel>(*this)),
      player_(std::make_unique<EventPlayer>(*this)),
      evaluator_(std::make_unique<ScheduleEvaluator>(*this)) {
  initial_model(model_);
  ownScheduleTimer_.setObjectName(QStringLiteral("timerSCHEDULE"));
  ownScheduleTimer_.setInterval(kScheduleTickMs);
  connect(&ownScheduleTimer_, &QTimer::timeout, this, [this] { evaluator_->timerSCHEDULE_Timer(); });
  ownScheduleTimer_.start();
  ownPlanTimer_.setObjectName(QStringLiteral("Timer_PARALLEL_PLAN"));
  ownPlanTimer_.setInterval(kPlanTickMs);
  connect(&ownPlanTimer_, &QTimer::timeout, this, [this] { player_->Timer_PARALLEL_PLAN_Timer(); });
}

void Scheduling::use_timers(QTimer& schedule, QTimer& plan) {
  // Read before the stops: planTimer_ may still point to the own timer, which would then report
  // inactive, and a running event would get no more planning ticks.
  const bool planning = planTimer_->isActive();
  ownScheduleTimer_.stop();
  ownPlanTimer_.stop();
  scheduleTimer_ = &schedule;
  planTimer_ = &plan;
  if (planning) planTimer_->start();
}

// Defined here because the header only forward-declares the parts, and unique_ptr needs their full
// types to delete them.
Scheduling::~Scheduling() = default;

void Scheduling::mode_shown() {
  Change change(*this);
  playlists_->chkGLOBAL_SCHEDULE_PL_Click();
}

bool Scheduling::confirm_leave() {
  Change change(*this);
  return events_->confirm_discard();
}

void Scheduling::start_unattended() {
  Change change(*this);
  model_.chkGLOBAL_SCHEDULE_PL.checked = true;
  playlists_->chkGLOBAL_SCHEDULE_PL_Click();
}

void Scheduling::bindings_changed() {
  Change change(*this);
  if (events_->current() != nullptr) overlays_->show_event_overlays();
}

bool Scheduling::unsaved_edits() const { return events_->unsaved_edits(); }

void Scheduling::set_event_running(bool on) {
  owner_.change(workspace::Aspect::kAppState, [on](workspace::Workspace& w) { w.EventRunning = on; });
}

void Scheduling::set_app_state(workspace::AppStateCode state) {
  owner_.change(workspace::Aspect::kAppState, [&](workspace::Workspace& w) { w.control.AppState = state; });
}

bool Scheduling::unattended() const { return state().options.Unattended != workspace::UnattendedCode::kInteractive; }

void Scheduling::inform(const QString& text, const QString& title) {
  if (unattended()) return;
  owner_.services().inform(text, title);
}

workspace::Answer Scheduling::ask(const QString& text, const QString& title, workspace::Buttons buttons,
                                  workspace::BoxIcon icon) {
  // The caller's cancel branch is thus the one that runs when no operator is present.
  if (unattended()) return workspace::cancel_answer(buttons);
  return owner_.services().ask(text, title, buttons, icon);
}

}  // namespace schedule
