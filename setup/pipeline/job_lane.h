#pragma once
// A job lane runs batch files as child processes, at most SlotCount at a
// time, and follows each child through the state files it leaves in its
// folder until it reports its end or makes no progress for TaskBudget
// ticks. A task that times out has its batch ended, and its key stays busy
// until every process of that batch has gone, so no second child works on
// the same machine. Lanes 1 (render), 2 (raster) and 3 (load) keep their state in
// the pipeline's own state (lanes) and change it through its holder, each
// change announced as kLanes; lane 3 also ends a task on the stage "error"
// and asks its running children to abort when it is cancelled. The monitor
// runs every 500 ms while the lane has work, and skips its tick while its
// hold says so (the planning steps of an event run). Between ticks the lane
// looks again as soon as a running task's folder changes (a child moved to
// its next state) and once right after its start: a child that ended gives
// its slot to the next task at once, not at the next tick. Those looks count
// no tick and spend no budget.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <cstdint>
#include <functional>
#include <utility>

#include "setup/pipeline/pipeline_state.h"

namespace pipeline {

inline constexpr int32_t kLaneTickMs = 500;

// The texts of the ends other than by an end state, as the tally's lines
// give them.
inline const QString kLaneTimeout = QStringLiteral("timeout");
inline const QString kLaneCancelled = QStringLiteral("cancelled");
inline const QString kLaneNotStarted = QStringLiteral("not started");
inline const QString kLaneNoEndState = QStringLiteral("ended without an end state");

// A task's result as the tally's lines give it: the end state's error codes
// (empty for none), else the text of its end.
QString lane_result_text(const LaneResult& result);

// What a starter reports: whether the batch was handed over, and the process
// group that runs it (0 when unknown; a task that times out has its group
// ended).
struct LaneStart {
  bool started = false;
  qint64 group = 0;
};

// Starts a batch in its folder without waiting.
using BatchStarter = std::function<LaneStart(const QString& folder, const QString& batchFile)>;

// True while the lane is to skip its ticks and looks (where the program is
// put together: while the planning steps of an event run).
using LaneHold = std::function<bool()>;

class JobLaneRunner : public QObject {
  Q_OBJECT

 public:
  // number: 1, 2 or 3; its state is lane `number` of the pipeline's state.
  JobLaneRunner(PipelineOwner& pipeline, int number);

  int number() const { return number_; }
  const JobLane& state() const;
  // Runs `edit` on the lane's state through the holder (announced as kLanes).
  template <typename Edit>
  void change(Edit&& edit) {
    pipeline_.change(PipelineAspect::kLanes,
                     [this, &edit](PipelineState& p) { std::forward<Edit>(edit)(p.lanes[index()]); });
  }

  // Empties the queue, frees the slots and stops the monitor. SlotCount
  // and TaskBudget stay.
  void lane_init();  // children still ending keep their keys busy
  void lane_add_task(const QString& folder, const QString& batchFile, const QString& statePrefix, const QString& key,
                     const QString& extra);
  // Starts the monitor; lane 3 keeps `abortRequests`.
  void lane_start(bool abortRequests = false);
  // No queued task starts any more: each ends as cancelled. Lane 3
  // asks its running tasks to abort, in the next tick only.
  void lane_cancel();
  // A cancel not yet taken by a look takes effect now on the tasks in the
  // queue (each queued one ends as cancelled; lane 3 asks its running
  // ones to abort unless that cancel's requests are written), then holds no
  // more: tasks added afterwards start.
  void lane_close_cancel();
  // One tick of the monitor.
  void lane_monitor();
  // A look between ticks: ended tasks free their slots and queued ones
  // start; no budget is spent. Skipped while the lane is held.
  void lane_refresh();

  void set_slot_count(int32_t count);
  void set_task_budget(int32_t ticks);
  void set_starter(BatchStarter starter) { starter_ = std::move(starter); }
  // None (the default): the lane is never held.
  void set_hold(LaneHold held) { held_ = std::move(held); }
  void set_tick_interval(int32_t ms) { timer_->setInterval(ms); }
  bool timer_active() const { return timer_->isActive(); }
  // The main window's lane timer in place of the lane's own (which stops):
  // the lane starts and stops it, the window delivers its ticks to tick().
  void use_timer(QTimer& timer);
  // One timer tick: the monitor, unless the lane is held.
  void tick();

  // How many ticks ran.
  int64_t ticks() const { return ticks_; }
  // How many looks between ticks ran.
  int64_t refreshes() const { return refreshes_; }

 private:
  size_t index() const { return static_cast<size_t>(number_ - 1); }
  void time_outs(JobLane& l);
  bool start(JobLane& l, int index, LaneTask& task);
  void follow(JobLane& l, LaneTask& task, int index, bool& mayStart, bool justStarted);
  // The name of a state file at its end (lane 3: also its error stage).
  bool ended_stage(const QString& stateFile) const;
  int32_t free_slot() const;
  bool key_running(const QString& key) const;
  void end_child(const LaneTask& task);
  bool key_ending(const QString& key);
  void free_slot_of(JobLane& l, int index);
  void set_timer(bool on);
  void monitor(bool tick);
  void watch(const QString& folder);
  bool held() const { return held_ && held_(); }

  PipelineOwner& pipeline_;
  const int number_;
  QTimer ownTimer_;
  QTimer* timer_ = &ownTimer_;
  BatchStarter starter_;
  LaneHold held_;
  int64_t ticks_ = 0;
  int64_t refreshes_ = 0;
  bool monitoring_ = false;     // a look runs (a handler may run a nested loop)
  bool ticking_ = false;        // the look is a tick's
  QFileSystemWatcher watcher_;  // the folders of the running tasks
  QTimer refresh_;              // one look soon after a change, however many
  // Batches of timed-out tasks that were ended: their keys and groups.
  struct Ending {
    QString key;
    qint64 group = 0;
  };
  QVector<Ending> ending_;
};

// The three lanes of the main window (Parallel, Parallel2, Parallel3), all
// held by `held`.
struct JobLanes {
  explicit JobLanes(PipelineOwner& pipeline, const LaneHold& held = {})
      : Parallel(pipeline, 1), Parallel2(pipeline, 2), Parallel3(pipeline, 3) {
    for (JobLaneRunner* lane : {&Parallel, &Parallel2, &Parallel3}) lane->set_hold(held);
  }
  JobLaneRunner Parallel;
  JobLaneRunner Parallel2;
  JobLaneRunner Parallel3;
  JobLaneRunner& lane(int number) { return number == 1 ? Parallel : number == 2 ? Parallel2 : Parallel3; }
};

// The lane's task file names: Folder + prefix + ".abort.request" (the name
// Pellam looks for).
QString lane_abort_request(const LaneTask& task);

}  // namespace pipeline
