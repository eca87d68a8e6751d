/*
 * Runs one event from start to end without blocking the window. cmdEVENT_PLAY_Click locks the
 * controls and calls run_event, which clears the tally, queues the overlays and starts the timer;
 * each tick lets the job chain plan and shows the counts, and the tick that finds the chain idle
 * calls end_run. The tally in the schedule is the shared record: the texts, the percentage and the
 * closing log line are all made from it. A manual run differs in its start and in end_manual_run,
 * which gives the controls back.
 */
#include "setup/schedule/event_player.h"

#include "setup/schedule/event_conflicts.h"
#include "setup/schedule/event_list.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/playlists_panel.h"
#include "setup/schedule/retry_event.h"
#include "setup/schedule/scheduling.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"

namespace schedule {

using workspace::MSG;
namespace msg = workspace::msg;

namespace {

const int kInfoSeconds = 50;

}  // namespace

EventPlayer::EventPlayer(Scheduling& s) : scheduling_(s), playCaption_(QStringLiteral("Fire this event")) {}

bool EventPlayer::running() const { return scheduling_.schedule().PlannerRunning; }

const JobChainTally& EventPlayer::tally() const { return scheduling_.schedule().tally; }

// The flag and the timer change together, because running() reads the flag and a tick does nothing
// without it.
void EventPlayer::set_planner(bool on) {
  scheduling_.edit_schedule([on](ScheduleState& st) { st.PlannerRunning = on; });
  if (on) {
    scheduling_.plan_timer().start();
  } else {
    scheduling_.plan_timer().stop();
  }
}

void EventPlayer::cmdEVENT_PLAY_Click() {
  Scheduling::Change change(scheduling_);
  if (running()) {
    // Pressing the button during a run only asks the chain to cancel. The run itself ends in a
    // later tick, once the chain is no longer busy, and the controls come back there.
    if (JobChain* chain = scheduling_.job_chain()) chain->cancel();
    stoppedByUser_ = true;
    return;
  }
  const schedule::ScheduleState& state = scheduling_.schedule();
  if (state.CurrentEvent < 1) {
    const int selected = scheduling_.model().lstEVENTS.selected + 1;
    scheduling_.edit_schedule([selected](ScheduleState& st) { st.CurrentEvent = selected; });
  }
  const schedule::ScheduleEvent* e = event_at(state, state.CurrentEvent);
  if (e == nullptr || state.CurrentEvent < 1) return;
  scheduling_.model().cmdEVENT_PLAY.text = MSG(scheduling_.messages(), msg::kStopFiringEvent);
  // Logged before run_event, so that the run's summary goes into the slot of this new line and not
  // into that of the line before it.
  log_event_line(MSG(scheduling_.messages(), msg::kManual) + QLatin1Char(' ') + e->Name);
  scheduling_.model().txtSTATE_EV.text.clear();
  stoppedByUser_ = false;
  scheduling_.host().enable_main_controls(false);
  scheduling_.playlists().enable_playlist_controls(false);
  scheduling_.set_event_running(true);
  // Tells end_run, which is called from a timer tick, that there are controls to put back.
  manualRun_ = true;
  scheduling_.set_app_state(workspace::AppStateCode::kBusyRenderLoad);
  run_event();
}

void EventPlayer::run_event() {
  Scheduling::Change change(scheduling_);
  // Cleared before queuing, since queue_overlays may already book failed renders in it.
  scheduling_.edit_schedule([](ScheduleState& st) { st.tally = JobChainTally(); });
  show_event_state();
  set_event_progress(0);
  show_event_progress(true);
  queue_overlays(scheduling_.schedule().CurrentEvent);
  // Comes after queuing: opening overlays lets the window run, and a tick in between could find
  // the chain idle and end the run too early. With nothing queued the first tick ends the run.
  set_planner(true);
  show_event_state();
}

// Each overlay that has machines, is an overlay of the workspace tree and
// has a template is opened, its fields saved and queued in the job chain.
void EventPlayer::queue_overlays(int eventIndex) {
  const schedule::ScheduleEvent* e = event_at(scheduling_.schedule(), eventIndex);
  if (e == nullptr) return;
  // Fixed at the start, so overlays added meanwhile are not taken up; the check in the loop stops
  // when the event or its later overlays have gone.
  const int n = e->Overlays.count();
  for (int o = 1; o <= n; ++o) {
    e = event_at(scheduling_.schedule(), eventIndex);  // opening an overlay lets the window run
    if (e == nullptr || o > e->Overlays.count()) return;
    const QString name = e->Overlays[o].Name;
    // Overlays skipped here or on the next line do not enter the tally, neither as queued nor as
    // errors.
    if (e->Overlays[o].Machines.is_empty() || event_overlay_folder(scheduling_.state(), name).isEmpty()) continue;
    // The template is read after opening, when the state holds the overlay just opened.
    if (!scheduling_.host().open_tree_overlay(name) || scheduling_.state().overlay.TemplateName.isEmpty()) continue;
    if (!scheduling_.host().save_overlay_items()) {
      // Not rendered from settings that are not on disk: an error of the run.
      const workspace::MessageTable& messages = scheduling_.messages();
      scheduling_.edit_schedule(
          [&messages, &name](ScheduleState& st) { count_unsaved_overlay(messages, st.tally, name); });
      continue;
    }
    if (JobChain* chain = scheduling_.job_chain()) chain->queue_overlay(eventIndex, o);
  }
}

void EventPlayer::Timer_PARALLEL_PLAN_Timer() {
  // A tick that arrives while another is still at work is dropped, so plan() is not entered twice.
  if (inTick_ || !running()) return;
  Scheduling::Change change(scheduling_);
  inTick_ = true;
  ledToggle_ = !ledToggle_;
  scheduling_.model().led = ledToggle_ ? Led::kGreen : Led::kBlue;
  const auto planning = [this](bool on) {
    scheduling_.edit_schedule([on](ScheduleState& st) { st.PlanningActive = on; });
  };
  planning(true);
  JobChain* chain = scheduling_.job_chain();
  if (chain != nullptr) chain->plan();
  show_event_state();
  set_event_progress(tally_percent(tally()));
  // Asked after plan(), which has then had its chance to start waiting work. Without a job chain
  // the first tick ends the run.
  if (chain == nullptr || !chain->busy()) end_run();
  planning(false);
  inTick_ = false;
}

void EventPlayer::end_run() {
  // Must precede the log line: lstEVENT_LOG_Click enables the info button for the newest line only
  // when nothing runs.
  set_planner(false);
  scheduling_.model().led = Led::kGray;
  const JobChainTally& t = tally();
  const int32_t errors = t.RenderErrors + t.RasterErrors + t.LoadErrors;
  const int32_t queued = t.RendersQueued + t.RastersQueued + t.LoadsQueued;
  // Errors are looked at first. One render error and two load errors give the kDoneErrors text
  // with 3; a run in which nothing was queued is reported as such, not as a success.
  const QString line = errors > 0
                           ? MSG(scheduling_.messages(), msg::kDoneErrors) + QLatin1Char(' ') + QString::number(errors)
                       : queued == 0 ? MSG(scheduling_.messages(), msg::kNothingToDo)
                                     : MSG(scheduling_.messages(), msg::kDoneNoErrors);
  log_event_line(line, tally_details(scheduling_.messages(), t));
  show_event_state();
  show_event_progress(false);
  compact_retry_event(scheduling_.schedule_owner());
  if (manualRun_) end_manual_run();
}

void EventPlayer::end_manual_run() {
  manualRun_ = false;
  // The main controls stay locked while an event is marked as running.
  scheduling_.set_event_running(false);
  scheduling_.host().enable_main_controls(true);
  scheduling_.playlists().enable_playlist_controls(true);
  const bool scheduling = scheduling_.state().startup.SchedulingEnabled;
  // Locked after the controls were enabled, so that the panel ends up locked while scheduled
  // execution is on.
  if (scheduling) scheduling_.playlists().lock_playlist_panel(true);
  scheduling_.model().cmdEVENT_PLAY.text = playCaption_;
  if (stoppedByUser_) log_event_line(MSG(scheduling_.messages(), msg::kEventStoppedDeliberately));
  scheduling_.set_app_state(scheduling ? workspace::AppStateCode::kBusyScheduling : workspace::AppStateCode::kReady);
}

void EventPlayer::log_event_line(const QString& text, const QString& details) {
  Scheduling::Change change(scheduling_);
  QString entry = text;
  // Empty parts are skipped, so the blank lines between the stages do not reach the log file. The
  // details go to that file only; the texts kept for the list line come from show_event_state.
  for (const QString& line : details.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    entry += QStringLiteral("\r\n    ") + line;
  }
  workspace::events_log(scheduling_.state(), entry);
  log_.add(scheduling_.model().lstEVENT_LOG, text, scheduling_.state().env.now());
  // add has just selected the new line; handling it as a click brings the state box and the info
  // button in step with it.
  lstEVENT_LOG_Click(scheduling_.model().lstEVENT_LOG.selected);
}

void EventPlayer::show_event_state() {
  Scheduling::Change change(scheduling_);
  const QString summary = tally_summary(scheduling_.messages(), tally());
  const ListState& list = scheduling_.model().lstEVENT_LOG;
  // The box follows the run only while the newest line is selected, so an operator reading an
  // older result is not interrupted. The texts are stored in either case.
  if (list.selected >= 0 && list.selected_data() == log_.newest_slot()) scheduling_.model().txtSTATE_EV.text = summary;
  log_.store(summary, tally_details(scheduling_.messages(), tally()));
}

void EventPlayer::show_event_progress(bool show) {
  Scheduling::Change change(scheduling_);
  scheduling_.model().labPROG2.visible = show;
  scheduling_.model().linePROG2.visible = show;
}

void EventPlayer::set_event_progress(int percent) {
  Scheduling::Change change(scheduling_);
  const int p = std::min(100, std::max(0, percent));
  scheduling_.model().progressPercent = p;
  scheduling_.model().labPROG2.text = QString::number(p) + QLatin1Char('%');
}

void EventPlayer::lstEVENT_LOG_Click(int index) {
  Scheduling::Change change(scheduling_);
  ListState& list = scheduling_.model().lstEVENT_LOG;
  if (index < 0 || index >= list.count()) return;
  list.selected = index;
  const int slot = list.selected_data();
  SchedulingModel& m = scheduling_.model();
  m.txtSTATE_EV.text = log_.summary(slot);
  const bool newest = slot == log_.newest_slot();
  // The newest line's details still change during a run, so they can be opened only after it;
  // older lines stay open to view.
  m.cmdINFO_EVENT.enabled = !newest || !running();
  m.stateBoxOld = !newest;
}

void EventPlayer::cmdINFO_EVENT_Click() {
  Scheduling::Change change(scheduling_);
  const ListState& list = scheduling_.model().lstEVENT_LOG;
  if (list.selected < 0) return;
  scheduling_.host().show_info(MSG(scheduling_.messages(), msg::kSelectedEventResults),
                               log_.details(list.selected_data()), kInfoSeconds);
}

void EventPlayer::cmdCLEAR_EVENT_LOG_Click() {
  Scheduling::Change change(scheduling_);
  if (scheduling_.ask(MSG(scheduling_.messages(), msg::kClearEventLog),
                      MSG(scheduling_.messages(), msg::kClearingEventLog),
                      workspace::Buttons::kOkCancel) == workspace::Answer::kCancel)
    return;
  SchedulingModel& m = scheduling_.model();
  // Only the visible lines go. The slot numbers carry on, so after slot 57 the next line gets 58,
  // and a run in progress can still store its texts.
  m.lstEVENT_LOG.clear();
  m.txtSTATE_EV.text = MSG(scheduling_.messages(), msg::kEventLogCleared);
  m.stateBoxOld = false;
  m.cmdINFO_EVENT.enabled = false;
}

}  // namespace schedule
