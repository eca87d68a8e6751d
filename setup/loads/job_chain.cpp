#include "setup/loads/job_chain.h"

#include <QFile>
#include <QVector>

#include "common/foldertree.h"
#include "common/state_file.h"
#include "common/strings.h"
#include "platform/links.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/pipeline/bank_markup.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/load_batch.h"
#include "setup/pipeline/raster_files.h"
#include "setup/pipeline/render_batch.h"
#include "setup/pipeline/state_wait.h"
#include "setup/schedule/event_log.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/retry_event.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/overlay_work_folder.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace loads {

namespace {

using pipeline::LaneTask;
using schedule::JobChainTally;
using workspace::MSG;
// One result line of the tally.
const auto kLine = schedule::tally_line;
namespace msg = workspace::msg;

// The Extra of a task left in a lane by a stopped run when the next run
// began: it is handed on and counted by neither run.
const QString kStoppedRunTask = QStringLiteral("stopped");

// The reason of a load task that failed: its cancel, else what its end
// state's codes say.
QString load_task_reason(const workspace::MessageTable& messages, const pipeline::LaneResult& result) {
  if (result.End == pipeline::LaneTaskEnd::kCancelled) return MSG(messages, msg::kLoadingCancelled);
  return workspace::load_failure_reason(messages, result.Codes);
}

// Counts into the tally (announced by the schedule's holder).
template <typename Count>
void count(schedule::ScheduleOwner& schedule, Count&& c) {
  schedule.change([&c](schedule::ScheduleState& s) { c(s.tally); });
}

QString overlay_folder(const workspace::Workspace& w) {
  return platform::with_trailing_separator(w.overlay.OverlayFolder);
}

// The last folder name of the overlay folder of a task.
QString overlay_name(const QString& taskFolder, bool inTemp) {
  QString folder = platform::without_trailing_separator(taskFolder);
  if (inTemp) folder = platform::parent_folder(folder);
  return platform::last_component(platform::without_trailing_separator(folder));
}

const schedule::EventOverlay* event_overlay(const schedule::ScheduleState& schedule, int e, int o) {
  const schedule::ScheduleEvent* ev = schedule::event_at(schedule, e);
  if (ev == nullptr || o < 1 || o > ev->Overlays.count()) return nullptr;
  return &ev->Overlays[o];
}

QString event_extra(int e, int o) { return QString::number(e) + QLatin1Char(' ') + QString::number(o); }

// Keeps the unattended state and holds it at kAutomatic meanwhile.
class Unattended {
 public:
  explicit Unattended(workspace::StateOwner& owner) : owner_(owner), kept_(owner.state().options.Unattended) {
    set(workspace::UnattendedCode::kAutomatic);
  }
  ~Unattended() { set(kept_); }
  Unattended(const Unattended&) = delete;
  Unattended& operator=(const Unattended&) = delete;

 private:
  void set(workspace::UnattendedCode state) {
    owner_.change(workspace::Aspect::kAppState, [state](workspace::Workspace& w) { w.options.Unattended = state; });
  }

  workspace::StateOwner& owner_;
  workspace::UnattendedCode kept_;
};

// State files of a finished run; nothing is deleted through a link that
// stands in the folder's place.
void delete_in_folder(const QString& folder, const QString& pattern) {
  if (platform::is_link(folder)) return;
  for (const QString& name : platform::list_folder(folder, pattern)) QFile::remove(folder + name);
}

// The machine's state files of earlier loads under every overlay of the
// labels folder: an overlay's results show the machine as loaded only until
// another overlay is loaded into it. The folders of the lane's loads not yet
// ended keep theirs: a running load still follows its own.
void delete_machine_states(const workspace::Workspace& w, const pipeline::JobLane& lane, const QString& tag) {
  if (w.settings.LabelsFolder.isEmpty()) return;
  QStringList busy;
  for (const LaneTask& t : lane.TaskQueue) {
    if (t.Status != pipeline::LaneTaskStatus::kEnded && !t.Folder.isEmpty())
      busy << platform::with_trailing_separator(t.Folder);
  }
  common::FolderTree tree;
  tree.TreeMask = common::state_pattern(common::pellam_state_prefix(tag));
  tree.scan(w.settings.LabelsFolder, false, false);
  for (const QString& file : tree.TreeFiles) {
    const QString folder = platform::with_trailing_separator(platform::parent_folder(file));
    if (!busy.contains(folder, Qt::CaseInsensitive)) QFile::remove(file);
  }
}

// The name a load line gives machine `m` of KXmachs (its number when it is
// not in the table).
QString machine_name(const workspace::Workspace& w, int m) {
  const common::List<workspace::KXmach>& all = w.machines.KXmachs;
  return m >= 1 && m <= all.upper_bound() ? all[m].Machine : QString::number(m);
}

int machine_of_tag(const workspace::Workspace& w, const QString& tag) {
  const common::List<workspace::KXmach>& machines = w.machines.KXmachs;
  for (int i = 1; i <= machines.upper_bound(); ++i) {
    if (machines[i].Machine == tag) return i;
  }
  return 0;
}

bool pending(const pipeline::JobLane& l) {
  for (const LaneTask& t : l.TaskQueue) {
    if (t.Status != pipeline::LaneTaskStatus::kEnded || !t.Folder.isEmpty()) return true;
  }
  return false;
}

// The lane's ended tasks not yet handed on, in queue order, but a stopped
// run's; each is marked handed on (its folder and extra cleared).
QVector<LaneTask> take_ended(pipeline::JobLaneRunner& lane) {
  QVector<LaneTask> ended;
  lane.change([&ended](pipeline::JobLane& l) {
    for (LaneTask& task : l.TaskQueue) {
      if (task.Folder.isEmpty() || task.Status != pipeline::LaneTaskStatus::kEnded) continue;
      if (task.Extra != kStoppedRunTask) ended.append(task);
      task.Folder.clear();
      task.Extra.clear();
    }
  });
  return ended;
}

}  // namespace

LoadJobQueued queue_load_job(workspace::StateOwner& owner, devices::DevicesOwner& devices,
                             schedule::ScheduleOwner& schedule, pipeline::JobLaneRunner& lane3, int machineIndex,
                             bool playAfterLoad) {
  const workspace::MachAddress a = workspace::parse_machine_address(owner.state(), machineIndex);
  devices.change([&a](devices::DevicesState& d) { d.LastAddressed = a; });
  const common::List<workspace::KXmach>& machines = owner.state().machines.KXmachs;
  if (machineIndex < 1 || machineIndex > machines.upper_bound())
    return {MSG(owner.state().messages, msg::kNoSuchMachine)};
  const QString& settings = machines[machineIndex].IPSettings;
  if (!pipeline::machine_tag_usable(a.Tag) || !pipeline::ip_settings_usable(settings))
    return {MSG(owner.state().messages, msg::kMachineUnusableForLoad)};
  const QString folder = overlay_folder(owner.state());
  const QString temp = workspace::overlay_work_folder(folder);
  if (!pipeline::write_load_cmd(owner.env(), folder, a.Tag, settings, playAfterLoad)) {
    return {pipeline::with_free_space(owner.state().messages, MSG(owner.state().messages, msg::kLoadBatchNotWritten),
                                      temp)};
  }
  delete_in_folder(temp, common::state_pattern(common::pellam_state_prefix(a.Tag)));
  delete_machine_states(owner.state(), lane3.state(), a.Tag);
  lane3.lane_add_task(temp, workspace::load_cmd_name(a.Tag), common::pellam_state_prefix(a.Tag), a.Address, QString());
  count(schedule, [](JobChainTally& t) { ++t.LoadsQueued; });
  return {};
}

void count_unqueued_load(JobChainTally& t) {
  ++t.LoadsQueued;
  ++t.LoadsFinished;
  ++t.LoadErrors;
}

QString task_overlay_path(const workspace::WorkspaceSettings& settings, const QString& taskFolder, bool inTemp) {
  QString folder = platform::without_trailing_separator(taskFolder);
  if (inTemp) folder = platform::parent_folder(folder);
  const QString labels = platform::with_trailing_separator(settings.LabelsFolder);
  folder = platform::without_trailing_separator(folder);
  return folder.startsWith(labels) ? folder.mid(labels.size()) : platform::last_component(folder);
}

PipelineJobChain::PipelineJobChain(workspace::StateOwner& owner, devices::DevicesOwner& devices,
                                   schedule::ScheduleOwner& schedule, pipeline::PipelineOwner& pipelineState,
                                   pipeline::JobLanes& lanes)
    : owner_(owner), devices_(devices), schedule_(schedule), pipeline_(pipelineState), lanes_(lanes) {}

bool PipelineJobChain::busy() const {
  for (int n = 1; n <= 3; ++n) {
    if (pending(lanes_.lane(n).state())) return true;
  }
  return false;
}

void PipelineJobChain::cancel() {
  cancelled_ = true;
  for (int n = 1; n <= 3; ++n) lanes_.lane(n).lane_cancel();
}

// A new run begins. On idle lanes the tasks of an earlier run, all handled,
// are dropped. Lanes that still hold tasks of a stopped run keep them, and
// they stay cancelled (a queued one never starts, a running load is asked
// to abort), but the cancel no longer holds for what the new run queues; the
// stopped run's tasks are marked as its own, so that the new run neither
// hands them on nor counts them.
void PipelineJobChain::begin_run() {
  if (!busy()) {
    cancelled_ = false;
    for (int n = 1; n <= 3; ++n) lanes_.lane(n).lane_init();
    return;
  }
  if (!cancelled_) return;  // the run under way queues another overlay
  cancelled_ = false;
  for (int n = 1; n <= 3; ++n) {
    pipeline::JobLaneRunner& lane = lanes_.lane(n);
    lane.lane_close_cancel();
    lane.change([](pipeline::JobLane& l) {
      for (LaneTask& task : l.TaskQueue) {
        if (!task.Folder.isEmpty()) task.Extra = kStoppedRunTask;
      }
    });
  }
}

void PipelineJobChain::start_if_waiting(pipeline::JobLaneRunner& lane) {
  bool waiting = false;
  for (const LaneTask& t : lane.state().TaskQueue) waiting = waiting || t.Status != pipeline::LaneTaskStatus::kEnded;
  if (waiting && !lane.timer_active()) {
    const pipeline::LaneCancelState cancel = lane.state().CancelState;
    lane.lane_start(false);
    if (cancelled_) {
      lane.change([cancel](pipeline::JobLane& l) {
        l.CancelState =
            cancel == pipeline::LaneCancelState::kNotCancelled ? pipeline::LaneCancelState::kCancelRequested : cancel;
      });
    }
  }
}

void PipelineJobChain::reset_if_done(pipeline::JobLaneRunner& lane) {
  if (!pending(lane.state()) && lane.state().ActiveTasks == 0 && !cancelled_) lane.lane_init();
}

// A render that cannot be queued: a render error of the run, with its line.
void PipelineJobChain::count_unqueued_render(const QString& folder, const QString& reason) {
  count(schedule_, [this, &folder, &reason](JobChainTally& t) {
    ++t.RendersQueued;
    ++t.RendersFinished;
    ++t.RenderErrors;
    t.RenderErrorLines +=
        kLine(owner_.state().messages, msg::kRenderErrorOverlay, reason, QString(), overlay_name(folder, false));
  });
}

void PipelineJobChain::queue_render_job(int e, int o) {
  begin_run();
  Unattended unattended(owner_);
  const QString folder = overlay_folder(owner_.state());
  // Nothing in such a folder is deleted or written.
  if (!pipeline::overlay_folder_usable(owner_.state().settings, folder)) {
    count_unqueued_render(folder, MSG(owner_.state().messages, msg::kOverlayOutsideLabels));
    return;
  }
  if (workspace::render_needed(owner_.state()) != workspace::kRenderNotNeeded) {
    delete_in_folder(folder, pipeline::kPictorEndStateName);
    delete_in_folder(folder, pipeline::kRenderEndStateName);
    pipeline::remove_abort_request(folder + pipeline::kPictorStatePrefix);
    pipeline::remove_abort_request(folder + pipeline::kRenderStatePrefix);
    const bool tempReady = pipeline::recreate_temp_folder(owner_.state().settings, folder);
    if (!tempReady || !pipeline::write_pictor_cmd(owner_.state(), owner_.state().overlay.TemplateFolder, folder)) {
      count_unqueued_render(folder, pipeline::kLaneNotStarted);
      return;
    }
    count(schedule_, [](JobChainTally& t) { ++t.RendersQueued; });
    lanes_.Parallel.lane_add_task(folder, workspace::kPictorCmdName, pipeline::kRenderStatePrefix, QString(),
                                  event_extra(e, o));
    start_if_waiting(lanes_.Parallel);
    return;
  }
  // Nothing to render: the bank files are made and loaded only for an
  // overlay bound to a machine.
  if (owner_.state().machines.BoundMachines.is_empty()) return;
  if (pipeline::render_outdated(folder) != pipeline::kBankFilesCurrent) {
    queue_raster_job(e, o);
  } else {
    queue_load_preparation(e, o);
  }
}

void PipelineJobChain::queue_raster_job(int e, int o) {
  const QString folder = overlay_folder(owner_.state());
  delete_in_folder(workspace::overlay_work_folder(folder), pipeline::kRasterEndStateName);
  count(schedule_, [](JobChainTally& t) { ++t.RastersQueued; });
  if (pipeline::write_raster_cmd(owner_, pipeline_, pipeline::overlay_screen(folder)) < 0) {
    count(schedule_, [this, &folder](JobChainTally& t) {
      ++t.RastersFinished;
      ++t.RasterErrors;
      t.RasterErrorLines += kLine(owner_.state().messages, msg::kPrepareErrorOverlay, pipeline::kLaneNotStarted,
                                  QString(), overlay_name(folder, false));
    });
    return;
  }
  const schedule::EventOverlay* entry = event_overlay(schedule_.state(), e, o);
  const QString extra = entry != nullptr && !entry->Machines.is_empty() ? event_extra(e, o) : QString();
  lanes_.Parallel2.lane_add_task(workspace::overlay_work_folder(folder), workspace::kRasterCmdName,
                                 pipeline::kRasterStatePrefix, QString(), extra);
  start_if_waiting(lanes_.Parallel2);
}

void PipelineJobChain::queue_load_preparation(int e, int o) {
  const QString folder = overlay_folder(owner_.state());
  pipeline::build_temp_files(owner_, pipeline_, pipeline::overlay_screen(folder));
  // Counted as a failed preparation; no line is logged for it.
  if (platform::existing_file(workspace::overlay_work_folder(folder) + workspace::kBankMarkupFile).isEmpty()) {
    count(schedule_, [](JobChainTally& t) { ++t.RasterErrors; });
    return;
  }
  queue_event_loads(e, o);
}

void PipelineJobChain::queue_event_loads(int e, int o) {
  const schedule::EventOverlay* entry = event_overlay(schedule_.state(), e, o);
  if (entry == nullptr) return;
  const common::LongList machines = entry->Machines;
  const QString name = overlay_name(overlay_folder(owner_.state()), false);
  for (const int32_t m : machines) {
    const LoadJobQueued queued = queue_load_job(owner_, devices_, schedule_, lanes_.Parallel3, m, true);
    if (queued) continue;
    const QString tag = machine_name(owner_.state(), m);
    count(schedule_, [this, &tag, &name, &queued](JobChainTally& t) {
      count_unqueued_load(t);
      t.LoadErrorLines += kLine(owner_.state().messages, msg::kLoadingErrorDeviceOverlay, queued.reason, tag, name);
    });
  }
  start_if_waiting(lanes_.Parallel3);
}

// Makes the event overlay of a task's "e o" current: folder, programmes and
// frame list. False when the entry is gone or its folder is not usable.
bool PipelineJobChain::make_current(const QString& extra, int& e, int& o) {
  QString rest = extra;
  e = common::round_long(common::leading_number(common::GetToken(rest, QStringLiteral(" "))));
  o = common::round_long(common::leading_number(rest));
  const schedule::EventOverlay* entry = event_overlay(schedule_.state(), e, o);
  if (entry == nullptr) return false;
  const QString folder = platform::with_trailing_separator(owner_.state().settings.LabelsFolder + entry->Name);
  if (!pipeline::overlay_folder_usable(owner_.state().settings, folder)) return false;
  owner_.change(workspace::Aspect::kOverlay, [&folder, entry](workspace::Workspace& w) {
    w.overlay.OverlayFolder = folder;
    w.overlay.OverlayName = entry->Name;
  });
  workspace::restore_programme_ini(owner_, folder);
  workspace::Populate_Programme_from_Times(owner_);
  owner_.announce(workspace::Aspect::kProgrammes);
  return true;
}

// What a planning step of lane 1 or 2 counts and writes.
struct PipelineJobChain::StageCounters {
  int32_t JobChainTally::*finished;
  int32_t JobChainTally::*errors;
  QString JobChainTally::*errorLines;
  QString JobChainTally::*okLines;
  int errorMessage;
  int okMessage;
  bool inTemp;  // the task's folder is the overlay's "temp" folder
};

void PipelineJobChain::plan_stage(pipeline::JobLaneRunner& lane, const StageCounters& c,
                                  void (PipelineJobChain::*next)(int, int)) {
  start_if_waiting(lane);
  for (const LaneTask& ended : take_ended(lane)) {
    const QString name = overlay_name(ended.Folder, c.inTemp);
    const bool failed = ended.Result.failed();
    count(schedule_, [&](JobChainTally& t) {
      ++(t.*c.finished);
      if (failed) {
        t.*c.errorLines +=
            kLine(owner_.state().messages, c.errorMessage, pipeline::lane_result_text(ended.Result), QString(), name);
        ++(t.*c.errors);
      } else {
        t.*c.okLines += kLine(owner_.state().messages, c.okMessage, QString(), QString(), name);
      }
    });
    if (failed) continue;
    int e = 0;
    int o = 0;
    if (!cancelled_ && !ended.Extra.isEmpty() && make_current(ended.Extra, e, o)) (this->*next)(e, o);
  }
  reset_if_done(lane);
}

void PipelineJobChain::plan_lane1() {
  const StageCounters c{&JobChainTally::RendersFinished,
                        &JobChainTally::RenderErrors,
                        &JobChainTally::RenderErrorLines,
                        &JobChainTally::RenderOkLines,
                        msg::kRenderErrorOverlay,
                        msg::kRenderOkOverlay,
                        false};
  plan_stage(lanes_.Parallel, c, &PipelineJobChain::queue_raster_job);
}

void PipelineJobChain::plan_lane2() {
  const StageCounters c{&JobChainTally::RastersFinished,
                        &JobChainTally::RasterErrors,
                        &JobChainTally::RasterErrorLines,
                        &JobChainTally::RasterOkLines,
                        msg::kPrepareErrorOverlay,
                        msg::kPrepareOkOverlay,
                        true};
  plan_stage(lanes_.Parallel2, c, &PipelineJobChain::queue_load_preparation);
}

void PipelineJobChain::plan_lane3() {
  pipeline::JobLaneRunner& lane = lanes_.Parallel3;
  start_if_waiting(lane);
  const QDateTime now = owner_.env().now();
  const int64_t retryPeriod = schedule::retry_period_seconds(owner_.state());
  for (const LaneTask& task : take_ended(lane)) {
    const QString tag = common::CutRight(task.BatchFile.mid(4), 4);
    const QString name = overlay_name(task.Folder, true);
    const QString path = task_overlay_path(owner_.state().settings, task.Folder, true);
    const int machine = machine_of_tag(owner_.state(), tag);
    const bool failed = task.Result.failed();
    count(schedule_, [&](JobChainTally& t) {
      ++t.LoadsFinished;
      if (failed) {
        t.LoadErrorLines += kLine(owner_.state().messages, msg::kLoadingErrorDeviceOverlay,
                                  load_task_reason(owner_.state().messages, task.Result), tag, name);
        ++t.LoadErrors;
      } else {
        t.LoadOkLines += kLine(owner_.state().messages, msg::kLoadingOkDeviceOverlay, QString(), tag, name);
      }
    });
    // Loads of a run the operator stopped are not retried. The overlay joins
    // the retry also when its tag names no machine any more (without one).
    if (failed && !cancelled_) schedule::record_load_failure(schedule_, retryPeriod, path, machine, now);
    if (!failed && machine > 0) schedule::record_load_success(schedule_, path, machine);
  }
  reset_if_done(lane);
}

void PipelineJobChain::plan() {
  plan_lane1();
  plan_lane2();
  plan_lane3();
  schedule_.announce();
}

}  // namespace loads
