/*
 * Runs queued batches as detached children and learns how each fares from its state files and its
 * process group. A look, monitor(), walks the queue in order within one change of the lane's
 * state: start() puts a queued task in a free slot, follow() reads a running task's state, and a
 * task that ends there frees its slot for tasks further down the same walk. Ticks come from timer_
 * and spend budget; folder changes and lane_start go through refresh_ and spend none. Callers add
 * tasks and then call lane_start; the look that finds no task left stops the timer.
 */
#include "setup/pipeline/job_lane.h"

#include <QFile>

#include <algorithm>

#include "common/state_file.h"
#include "common/state_log.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "setup/pipeline/state_wait.h"
#include "setup/workspace/load_results.h"

namespace pipeline {

namespace {

// A group left at 0 still counts as started: end_child and the gone-child test in follow pass over
// such a task, so its state files and its budget alone decide its end.
LaneStart shell_start(const QString& folder, const QString& batch) {
  qint64 group = 0;
  if (!start_batch(folder, batch, group)) return {};
  return {true, group};
}

QString prefix_path(const LaneTask& t) { return platform::with_trailing_separator(t.Folder) + t.StatePrefix; }

// Every state file of the prefix, not only the first: a second one left
// behind would be taken for the new child's state and could end its task
// at once with an earlier run's result.
void remove_stale_states(const LaneTask& t) {
  const QString folder = platform::with_trailing_separator(t.Folder);
  for (const QString& name : platform::list_folder(folder, common::state_pattern(t.StatePrefix))) {
    QFile::remove(folder + name);
  }
}

// Changes the task only; the caller frees its slot. ChildGroup is kept, so time_outs can still end
// the batch afterwards, and the 100 lets a failed task count as finished work in the overall
// progress.
void end_task(LaneTask& t, LaneTaskEnd end, const QString& codes = QString()) {
  t.Result = {end, codes};
  t.Progress = 100;
  t.Status = LaneTaskStatus::kEnded;
  t.Budget = 0;
}

// The result of an end state: its error codes ("" for none).
QString end_result(const QString& path, bool errorStage) {
  const common::StateLog log = common::read_state_log(path);
  if (log.status != common::StateLog::kRead) return workspace::kUnreadableStateCode;
  const QString codes = workspace::load_error_codes(log.codes, log.done);
  // Without a code the result would pass for an end without errors, since failed() goes by the
  // codes when a task ended by its end state.
  if (codes.isEmpty() && errorStage) return QStringLiteral("error");
  return codes;
}

// A queued task that a cancel ends: no result of a child, its progress kept.
void cancel_queued(LaneTask& t) {
  t.Status = LaneTaskStatus::kEnded;
  t.Result = {LaneTaskEnd::kCancelled, QString()};
}

// Written once per cancel; a request that cannot be written is not tried
// again.
void ask_to_abort(const LaneTask& t) {
  (void)platform::write_file_replacing(abort_request_path(prefix_path(t)), QByteArrayLiteral(";Abort request\r\n"));
}

}  // namespace

QString lane_result_text(const LaneResult& result) {
  // A task that has not ended also falls through to its codes, which are still empty, so the text
  // alone cannot tell it from one that ended without errors.
  switch (result.End) {
    case LaneTaskEnd::kTimedOut: return kLaneTimeout;
    case LaneTaskEnd::kCancelled: return kLaneCancelled;
    case LaneTaskEnd::kNotStarted: return kLaneNotStarted;
    case LaneTaskEnd::kNoEndState: return kLaneNoEndState;
    case LaneTaskEnd::kNotEnded:
    case LaneTaskEnd::kEndState: break;
  }
  return result.Codes;
}

QString lane_abort_request(const LaneTask& task) { return abort_request_path(prefix_path(task)); }

// The number is held to 1..3 so that index() stays within the three lanes: 0 gives lane 1, 7 gives
// lane 3. Several folder changes in one turn restart the same zero-interval refresh_ and so lead
// to one look.
JobLaneRunner::JobLaneRunner(PipelineOwner& pipeline, int number)
    : pipeline_(pipeline), number_(std::clamp(number, 1, 3)), starter_(shell_start) {
  ownTimer_.setInterval(kLaneTickMs);
  connect(&ownTimer_, &QTimer::timeout, this, &JobLaneRunner::tick);
  refresh_.setSingleShot(true);
  refresh_.setInterval(0);
  connect(&refresh_, &QTimer::timeout, this, &JobLaneRunner::lane_refresh);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &refresh_, [this] { refresh_.start(); });
}

// The new timer takes over the interval and the running state, so a swap during a run goes on
// ticking. Its timeout is not connected here, and only its address is kept, so it must outlive its
// use by the lane.
void JobLaneRunner::use_timer(QTimer& timer) {
  const bool running = timer_->isActive();
  const int interval = timer_->interval();
  timer_->stop();
  timer_ = &timer;
  timer_->setInterval(interval);
  if (running) timer_->start();
}

const JobLane& JobLaneRunner::state() const { return pipeline_.state().lanes[index()]; }

void JobLaneRunner::set_slot_count(int32_t count) {
  change([count](JobLane& l) {
    // With no slot at all, free_slot would find none and queued tasks would wait for ever.
    l.SlotCount = std::max(1, count);
    l.Slots.resize(l.SlotCount);
  });
}

// Reaches a task when it is added, started or next makes progress; until then a running task keeps
// the ticks it has left.
void JobLaneRunner::set_task_budget(int32_t ticks) {
  change([ticks](JobLane& l) { l.TaskBudget = ticks; });
}

void JobLaneRunner::set_timer(bool on) {
  change([on](JobLane& l) { l.TimerEnabled = on; });
  // Starting an active QTimer begins its interval anew, which would put off the tick already due.
  if (on && !timer_->isActive()) timer_->start();
  if (!on) {
    timer_->stop();
    refresh_.stop();
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  }
}

void JobLaneRunner::watch(const QString& folder) {
  // Tasks may share a folder; one spelling of its path lets the test below find it among those
  // already watched.
  const QString path = platform::without_trailing_separator(folder);
  if (!watcher_.directories().contains(path)) watcher_.addPath(path);
}

void JobLaneRunner::lane_init() {
  set_timer(false);
  change([](JobLane& l) {
    l.TaskQueue.clear();
    // Cleared before the resize so that no task number of the emptied queue stays in a slot.
    l.Slots.clear();
    l.Slots.resize(l.SlotCount);
    l.OverallProgress = 0;
    l.ActiveTasks = 0;
    l.Started = false;
    l.CancelState = LaneCancelState::kNotCancelled;
    l.AbortRequests = false;
  });
}

void JobLaneRunner::lane_add_task(const QString& folder, const QString& batchFile, const QString& statePrefix,
                                  const QString& key, const QString& extra) {
  LaneTask t;
  t.Folder = platform::with_trailing_separator(folder);
  t.BatchFile = batchFile;
  t.StatePrefix = statePrefix;
  t.Key = key;
  t.Extra = extra;
  change([&t](JobLane& l) {
    // Waiting costs nothing: time_outs visits only tasks in slots, and start() sets the budget
    // again.
    t.Budget = l.TaskBudget;
    l.TaskQueue.append(t);
  });
}

void JobLaneRunner::lane_start(bool abortRequests) {
  change([this, abortRequests](JobLane& l) {
    // Every task of the queue until the next look counts them.
    l.ActiveTasks = l.TaskQueue.count();
    // A cancel still standing would end every queued task in the first look.
    l.CancelState = LaneCancelState::kNotCancelled;
    l.Started = true;
    if (number_ == 3) l.AbortRequests = abortRequests;
    if (l.Slots.upper_bound() != l.SlotCount) l.Slots.resize(l.SlotCount);
  });
  set_timer(true);
  // The first tasks start in the next turn of the message loop, not a tick
  // later.
  refresh_.start();
}

// Only leaves the request; the next look acts on it. In lanes 1 and 2 it then stands, ending tasks
// added later too, until lane_close_cancel, lane_start or lane_init resets it.
void JobLaneRunner::lane_cancel() {
  change([](JobLane& l) { l.CancelState = LaneCancelState::kCancelRequested; });
}

void JobLaneRunner::lane_close_cancel() {
  change([this](JobLane& l) {
    if (l.CancelState == LaneCancelState::kNotCancelled) return;
    const bool aborts = number_ == 3 && l.CancelState == LaneCancelState::kCancelRequested;
    for (LaneTask& t : l.TaskQueue) {
      if (t.Status == LaneTaskStatus::kQueued) cancel_queued(t);
      if (aborts && t.Status == LaneTaskStatus::kRunning) ask_to_abort(t);
    }
    // Reset only after the queued tasks have ended, as the next look would otherwise start them.
    l.CancelState = LaneCancelState::kNotCancelled;
  });
}

void JobLaneRunner::tick() {
  // A held tick is dropped whole, so a long hold cannot use up a task's budget.
  if (held()) return;
  lane_monitor();
}

void JobLaneRunner::lane_refresh() {
  // A look dropped here is not repeated; the next tick that is not held finds the change.
  if (held() || !state().TimerEnabled) return;
  monitor(false);
}

int32_t JobLaneRunner::free_slot() const {
  const JobLane& l = state();
  for (int s = 1; s <= l.Slots.upper_bound(); ++s) {
    if (l.Slots[s] == 0) return s;
  }
  return 0;
}

bool JobLaneRunner::key_running(const QString& key) const {
  const JobLane& l = state();
  for (const int32_t index : l.Slots) {
    if (index > 0 && l.TaskQueue[index].Key == key) return true;
  }
  return false;
}

// The group is remembered only for a task with a key, since only a key can make a later task wait
// for it.
void JobLaneRunner::end_child(const LaneTask& task) {
  if (task.ChildGroup <= 0) return;
  platform::end_detached_group(task.ChildGroup);
  if (!task.Key.isEmpty()) ending_.append({task.Key, task.ChildGroup});
}

// Forgets the groups that have gone before it looks for the key, so a key becomes free at the
// first question after its last process ended.
bool JobLaneRunner::key_ending(const QString& key) {
  ending_.erase(std::remove_if(ending_.begin(), ending_.end(),
                               [](const Ending& e) { return !platform::detached_group_alive(e.group); }),
                ending_.end());
  return std::any_of(ending_.begin(), ending_.end(), [&](const Ending& e) { return e.key == key; });
}

void JobLaneRunner::free_slot_of(JobLane& l, int index) {
  for (int s = 1; s <= l.Slots.upper_bound(); ++s) {
    if (l.Slots[s] == index) l.Slots[s] = 0;
  }
}

// Runs before the queue is walked, so a slot freed here can be filled in the same tick. With a
// budget of 1000 and ticks of 500 ms, the thousandth tick without progress ends the task, after
// about 500 seconds.
void JobLaneRunner::time_outs(JobLane& l) {
  for (int s = 1; s <= l.Slots.upper_bound(); ++s) {
    const int32_t index = l.Slots[s];
    if (index <= 0) continue;
    LaneTask& t = l.TaskQueue[index];
    if (--t.Budget < 1) {
      end_task(t, LaneTaskEnd::kTimedOut);
      end_child(t);
      l.Slots[s] = 0;
    }
  }
}

bool JobLaneRunner::ended_stage(const QString& stateFile) const {
  if (stateFile.isEmpty()) return false;
  const QString stage = state_stage(stateFile).toLower();
  return stage == QLatin1String(common::kFinalStage) || (number_ == 3 && stage == QLatin1String("error"));
}

// The return value says whether later tasks may still be tried, not whether this one started:
// false only when no slot is free. A busy key leaves the task queued and a failed start ends it,
// both with true. With two slots and the keys A, A, B, the second A waits while B takes slot 2.
bool JobLaneRunner::start(JobLane& l, int index, LaneTask& task) {
  const int32_t slot = free_slot();
  if (slot == 0) return false;
  if (!task.Key.isEmpty() && (key_running(task.Key) || key_ending(task.Key))) return true;
  // A stale request of an earlier cancel would stop the new child at once.
  if (number_ == 3) remove_abort_request(prefix_path(task));
  // Must come before the start, or it could delete the first state of the new child.
  remove_stale_states(task);
  task.Budget = l.TaskBudget;
  const LaneStart started = starter_(task.Folder, task.BatchFile);
  if (!started.started) {
    end_task(task, LaneTaskEnd::kNotStarted);
    return true;
  }
  task.ChildGroup = started.group;
  task.Status = LaneTaskStatus::kRunning;
  l.Slots[slot] = index;
  watch(task.Folder);
  return true;
}

void JobLaneRunner::follow(JobLane& l, LaneTask& task, int index, bool& mayStart, bool justStarted) {
  const QString prefix = prefix_path(task);
  QString name = current_state_file(prefix);
  // Looked at once a tick (the look lists the processes), from the look
  // after the start on (the child's group may still be forming).
  if (ticking_ && !justStarted && !ended_stage(name) && task.ChildGroup > 0 &&
      !platform::detached_group_alive(task.ChildGroup)) {
    // The child is gone: an end state it wrote as it went is read; none
    // ends the task at once, not after its budget.
    name = current_state_file(prefix);
    if (!ended_stage(name)) {
      end_task(task, LaneTaskEnd::kNoEndState);
      free_slot_of(l, index);
      // Lets queued tasks further down start in this same look, even if an earlier one found no
      // slot. With one slot, task 2 starts in the look that sees task 1 end.
      mayStart = true;
      return;
    }
  }
  const QString stage = name.isEmpty() ? QString() : state_stage(name).toLower();
  const bool errorStage = number_ == 3 && stage == QLatin1String("error");
  if (stage == QLatin1String(common::kFinalStage) || errorStage) {
    end_task(task, LaneTaskEnd::kEndState,
             end_result(platform::with_trailing_separator(task.Folder) + name, errorStage));
    free_slot_of(l, index);
    mayStart = true;
    return;
  }
  const int32_t progress = common::ClampLong(0, 100, stage_percent(stage));
  // Only a rise renews the budget. A fall from 60 to 40 is stored without renewal, and a return to
  // 60 then counts as a rise.
  if (progress > task.Progress) task.Budget = l.TaskBudget;
  task.Progress = progress;
  // Written in the one look that takes the cancel (CancelState then moves on).
  if (number_ == 3 && l.CancelState == LaneCancelState::kCancelRequested) ask_to_abort(task);
}

void JobLaneRunner::lane_monitor() { monitor(true); }

void JobLaneRunner::monitor(bool tick) {
  if (monitoring_) return;
  monitoring_ = true;
  bool idle = false;
  // Set after the guard above, so a nested call cannot change the kind of the look under way.
  ticking_ = tick;
  change([&](JobLane& l) {
    if (tick) {
      ++ticks_;
      time_outs(l);
    } else {
      ++refreshes_;
    }
    bool mayStart = true;
    int32_t active = 0;
    int64_t sum = 0;
    const int n = l.TaskQueue.count();
    for (int i = 1; i <= n; ++i) {
      LaneTask& t = l.TaskQueue[i];
      if (t.Status == LaneTaskStatus::kQueued && l.CancelState != LaneCancelState::kNotCancelled) cancel_queued(t);
      // Taken before start() may change the status, so that follow() can spare a child just
      // started the test of its group.
      const bool wasRunning = t.Status == LaneTaskStatus::kRunning;
      if (mayStart && t.Status == LaneTaskStatus::kQueued && !start(l, i, t)) mayStart = false;
      if (t.Status == LaneTaskStatus::kRunning) follow(l, t, i, mayStart, !wasRunning);
      if (t.Status != LaneTaskStatus::kEnded) ++active;
      sum += t.Progress;
    }
    if (number_ == 3 && l.CancelState == LaneCancelState::kCancelRequested)
      l.CancelState = LaneCancelState::kAbortsWritten;
    if (active > 0) {
      l.ActiveTasks = active;
      // Ended tasks count 100 unless a cancel ended them in the queue: 100, 50 and 0 over three
      // tasks give 50. Some task is active here, so n is not 0.
      l.OverallProgress = common::ClampLong(0, 100, common::round_long(static_cast<double>(sum) / n));
    } else {
      // An empty queue gets here too. OverallProgress is left as the last look with work set it.
      l.ActiveTasks = 0;
      for (int s = 1; s <= l.Slots.upper_bound(); ++s) l.Slots[s] = 0;
      idle = true;
    }
  });
  // Outside the edit above, because set_timer makes a change of its own.
  if (idle) set_timer(false);
  monitoring_ = false;
}

}  // namespace pipeline
