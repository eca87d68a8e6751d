/*
 * Carries a load run from the button press to its stored outcome: ask, save, render or rasterise
 * where needed, then queue the loads and poll lane 3 until none is active. The steps report to
 * each other through the view's run flags: stop_flag still set after a step means that it failed
 * or was stopped, and failure_ keeps the reason. begin_record has to come before any step that can
 * fail, since finish and record use the start time and machine list it sets. A click during a run
 * enters cmdLOAD_Click again and can only ask for a stop, which the running step picks up later.
 */
#include "setup/loads/load_command.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/loads/job_chain.h"
#include "setup/pipeline/bank_markup.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/raster_files.h"
#include "setup/pipeline/run_support.h"
#include "setup/pipeline/state_wait.h"
#include "setup/pipeline/view_wait_hooks.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/overlay_work_folder.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"
#include "setup/workspace/viewer_launch.h"

namespace loads {

namespace {

using workspace::Answer;
using workspace::BoxIcon;
using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

// Gives -1 for a missing file, so that callers can tell it from an existing file of 0 bytes.
int64_t size_of(const QString& path) {
  const QString found = platform::existing_file(path);
  return found.isEmpty() ? -1 : QFileInfo(found).size();
}

// Why the raster wait's outcome gives no usable bank image.
QString raster_failure_text(const workspace::Workspace& w, const pipeline::StateLines& lines, int32_t waitResult,
                            int64_t imageSize, const QString& temp) {
  const workspace::MessageTable& m = w.messages;
  // The wait's own result comes first. Outcomes without a text of their own leave the switch and
  // are explained from the bank image and the programme file instead.
  switch (waitResult) {
    case pipeline::kWaitTimedOut: return MSG(m, msg::kRasterTimedOut);
    case pipeline::kWaitStopped: return MSG(m, msg::kRasterStopped);
    case pipeline::kWaitEndedWithErrors: {
      // An error end without any error line has nothing to quote, so it goes on to the file checks
      // below. The list counts from 1, and only its first line is looked at.
      if (lines.StateErrors.is_empty()) break;
      const QString error = lines.StateErrors[1];
      if (common::round_long(common::leading_number(error)) == pipeline::kRasterChildStoppedCode) {
        return MSG(m, {msg::kChildEndedUnfinished, {QStringLiteral("PNG-to-KX")}});
      }
      return MSG(m, {msg::kRasterError, {error}});
    }
    default: break;
  }
  // A negative size is what size_of gives for a missing image.
  if (imageSize < 0) return pipeline::with_free_space(m, pipeline::not_written(m, workspace::kBankImageFile), temp);
  // A programme that lost its lines to damage gives PNG-to-KX nothing to pack.
  const QString folder = w.overlay.OverlayFolder;
  const int damaged = workspace::read_programme_ini(folder).DamagedLine;
  if (damaged > 0) {
    return MSG(m, {msg::kFileDamagedAtLine,
                   {platform::native_separators(workspace::programme_ini_path(folder)), QString::number(damaged)}});
  }
  return MSG(m, {msg::kRasterImageEmpty, {QString::number(imageSize)}});
}

// The programme file is restored first because the two steps after it work on the state. The
// announcement comes last, when the state is complete.
void reload_programmes(workspace::StateOwner& owner) {
  workspace::restore_programme_ini(owner, owner.state().overlay.OverlayFolder);
  workspace::Populate_Programme_from_Times(owner);
  workspace::Discover_Template(owner);
  owner.announce(workspace::Aspect::kProgrammes);
}

}  // namespace

// Only references are kept, so the objects passed in have to outlive the command.
LoadCommand::LoadCommand(workspace::StateOwner& owner, devices::DevicesOwner& devices,
                         schedule::ScheduleOwner& schedule, pipeline::PipelineOwner& pipelineState, LoadView& view,
                         pipeline::RenderCommand& render, pipeline::JobLaneRunner& lane3, pipeline::TurnPause& pause)
    : owner_(owner),
      devices_(devices),
      schedule_(schedule),
      pipeline_(pipelineState),
      view_(view),
      render_(render),
      lane3_(lane3),
      pause_(pause) {}

// OK only raises stop_flag, so the run ends when its current step next looks at the flag, not
// within this call. The result is true for either answer, and the callers drop it with the comma
// operator.
bool LoadCommand::ask_stop(int message) {
  const Answer a =
      owner_.services().ask(MSG(owner_.state().messages, message), MSG(owner_.state().messages, msg::kLoadingMachines),
                            Buttons::kOkCancel, BoxIcon::kQuestion);
  if (a == Answer::kOk) view_.run_flags().stop_flag = true;
  return true;
}

void LoadCommand::ask_render_stop() {
  const workspace::MessageTable& m = owner_.state().messages;
  // The question mark is added here because the same message also serves as the button's caption
  // during a run, where it stands without one.
  const Answer a =
      owner_.services().ask(MSG(m, msg::kStopRendering) + QLatin1Char('?'), MSG(m, msg::kBuildingOverlayImagesTemplate),
                            Buttons::kOkCancel, BoxIcon::kQuestion);
  if (a == Answer::kOk) view_.run_flags().stop_flag = true;
}

// The question before a run speaks of a rebuild only when the run will
// render or rasterise: unsaved settings, a render needed, or bank files
// older than the frames or the programme. Otherwise it is the load's own.
bool LoadCommand::confirmed() {
  // A run that is not interactive has nobody to answer, so it counts as confirmed.
  if (!pipeline::interactive_run(owner_.state())) return true;
  const QString folder = platform::with_trailing_separator(owner_.state().overlay.OverlayFolder);
  const bool rebuild = view_.settings_unsaved() ||
                       workspace::render_needed(owner_.state()) != workspace::kRenderNotNeeded ||
                       pipeline::render_outdated(folder) != pipeline::kBankFilesCurrent;
  const workspace::MessageTable& m = owner_.state().messages;
  return owner_.services().ask(MSG(m, rebuild ? msg::kRebuildingOverlayImagesThen : msg::kLoadingImageIntoMachine),
                               MSG(m, msg::kLongOperation), Buttons::kOkCancel, BoxIcon::kQuestion) == Answer::kOk;
}

LoadOutcome LoadCommand::cmdLOAD_Click() {
  pipeline::RunFlags& flags = view_.run_flags();
  // The two flags cover different parts of a run: load_run_active the save, render and raster
  // steps, render_or_load_active the load phase. The question asked depends on which one is up.
  if (flags.load_run_active) return ask_stop(msg::kCancelRenderingLoadingDevice), LoadOutcome::kStopAsked;
  if (flags.render_or_load_active) {
    // A render of its own ("Render now") is asked about as a render: no
    // machine is touched by it.
    if (render_.running() && !inRun_) return ask_render_stop(), LoadOutcome::kStopAsked;
    return ask_stop(msg::kCancellingHangDeviceLeave), LoadOutcome::kStopAsked;
  }
  // Catches calls while neither flag is up but a run still holds the command, for example during
  // finish. Without it a second run could start inside the first.
  if (inRun_ || render_.running()) return LoadOutcome::kBusy;
  if (!confirmed()) return LoadOutcome::kNotConfirmed;
  // The guard holds inRun_ for the rest of this function, so the early return after a failed save
  // releases it too.
  pipeline::RunningGuard running(inRun_);
  pipeline::set_app_state(owner_, workspace::AppStateCode::kBusyRenderLoad);
  flags.load_run_active = true;
  // The controls are off from the start of the run to its end, the render
  // and the device link's stop included.
  view_.enable_main_controls(false);
  // Has to precede the save: a failed save is recorded as well, and its record needs a cleared
  // failure_ and this run's start time.
  begin_record();
  view_.set_step_text(QString());
  if (!view_.save_items()) {
    // Nothing is rendered or loaded from settings that are not on disk.
    flags.load_run_active = false;
    flags.stop_flag = true;
    failure_ = MSG(owner_.state().messages, msg::kRunSettingsNotSaved);
    // Neither the unattended code nor the caption has been changed yet, so the current values are
    // handed over and finish puts back what is already there.
    finish(owner_.state().options.Unattended, view_.load_caption());
    return LoadOutcome::kNotReady;
  }
  reload_programmes(owner_);
  // Read before the switch to kAutomatic below, since finish restores the operator's value from
  // this copy.
  const workspace::UnattendedCode keptUnattended = owner_.state().options.Unattended;
  owner_.change(workspace::Aspect::kAppState,
                [](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  // A stop left over from an earlier run would otherwise end this one at its first check.
  flags.stop_flag = false;
  const QString keptCaption = view_.load_caption();
  view_.set_load_caption(MSG(owner_.state().messages, msg::kStopRendering));

  const QString folder = platform::with_trailing_separator(owner_.state().overlay.OverlayFolder);
  // A render brings its own raster step with it. The branch below therefore runs the raster step
  // only when nothing was rendered but the bank files are still out of date.
  const bool rendered = pipeline::render_if_needed(render_) != workspace::kRenderNotNeeded;
  if (rendered && flags.stop_flag) failure_ = owner_.state().runs.renderFailure.Reason;
  if (!rendered && pipeline::render_outdated(folder) != pipeline::kBankFilesCurrent && !flags.stop_flag) {
    view_.enable_main_controls(false);
    view_.set_step_text(MSG(owner_.state().messages, msg::kPreparingProgrammeLoading));
    prepare_raster();
    if (flags.stop_flag) failure_ = flags.rasterFailure;
  }
  // From here a click no longer gets the question about the preparation. load_phase raises the
  // other flag, which leads to the one about loading machines.
  flags.load_run_active = false;
  const workspace::Workspace& w = owner_.state();
  // Both checks need stop_flag clear, so that the reason of an earlier failed step is not
  // overwritten. The flag is raised only after both: with no programme and no machine, the missing
  // machine is the reason that stays.
  if (!flags.stop_flag && w.programmes.Programmes.is_empty()) failure_ = MSG(w.messages, msg::kLoadWithoutProgramme);
  if (!flags.stop_flag && w.machines.BoundMachines.is_empty()) failure_ = MSG(w.messages, msg::kLoadWithoutMachine);
  if (w.programmes.Programmes.is_empty() || w.machines.BoundMachines.is_empty()) flags.stop_flag = true;
  // A stop for which no step left a reason still gets one, because record takes an empty failure_
  // as no failure.
  if (flags.stop_flag && failure_.isEmpty()) failure_ = MSG(w.messages, msg::kLoadStopped);
  const bool load = !flags.stop_flag;
  if (load) load_phase();
  finish(keptUnattended, keptCaption);
  return load ? LoadOutcome::kLoaded : LoadOutcome::kNotReady;
}

void LoadCommand::load_phase() {
  pipeline::RunFlags& flags = view_.run_flags();
  flags.render_or_load_active = true;
  view_.set_step_text(MSG(owner_.state().messages, msg::kLoadingMachines));
  // The link has to let go before the first load starts. It is taken up again at the end only if
  // the Overlays mode is shown by then.
  view_.stop_device_link();
  view_.enable_main_controls(false);
  pipeline::show_progress(view_, true);
  view_.set_load_caption(MSG(owner_.state().messages, msg::kStopLoading));
  queue_loads(view_.to_failed_only());
  run_loads(owner_.state().settings.MaxPellams, pipeline::kLaneTaskBudget);
  // Tells record, by way of finish, that the machines' results may be judged. A run that failed
  // earlier keeps that step's reason.
  loadPhaseRan_ = true;
  flags.render_or_load_active = false;
  if (view_.overlays_mode_shown()) view_.start_device_link();
}

void LoadCommand::begin_record() {
  failure_.clear();
  started_ = QDateTime::currentDateTime();
  // A result file keeps whole seconds on some disks: a result of this run
  // is not older than the second it started in.
  started_.setTime(QTime(started_.time().hour(), started_.time().minute(), started_.time().second()));
  meant_ = common::LongList();
  notQueued_.clear();
  laneEnds_.clear();
  // The same test as in queue_loads, and the two must stay in step, or machines would be judged
  // that were never queued. With machines 2 and 5 bound and machine_loaded_ok giving 0 for 5
  // alone, a failed-only run means just 5.
  const bool failedOnly = view_.to_failed_only();
  for (const int32_t m : owner_.state().machines.BoundMachines) {
    if (!failedOnly || workspace::machine_loaded_ok(owner_.state().results, m) == 0) meant_.append(m);
  }
}

// Each machine the run was to load and that has no good result of its own
// (none written, or one that reports an error) makes the load a failure.
QString LoadCommand::machines_not_loaded() const {
  const workspace::Workspace& w = owner_.state();
  QStringList failed;
  for (const int32_t m : meant_) {
    // A number outside the machine table has no name, so the number itself stands in the text.
    const QString name =
        m >= 1 && m <= w.machines.KXmachs.upper_bound() ? w.machines.KXmachs[m].Machine : QString::number(m);
    // The loop runs to the end, so the last entry of a machine counts. Entries start at 1, which
    // leaves 0 for no result at all.
    int entry = 0;
    for (int i = 1; i <= w.results.ResultMachines.upper_bound(); ++i) {
      if (w.results.ResultMachines[i] == m) entry = i;
    }
    // The order of the cases matters: a machine that was not queued may still have an old result,
    // and its own reason must win over the age of that result.
    if (notQueued_.contains(m)) {
      failed << name + QStringLiteral(": ") + notQueued_.value(m);
    } else if (entry == 0 || w.results.ResultTimes[entry] < started_) {
      // A result from before the start of this run is treated like a missing one.
      const QString temp = w.overlay.OverlayFolder + workspace::kOverlayWorkFolderName;
      const QString notWritten = MSG(w.messages, msg::kLoadResultNotWritten);
      // Lane 3 tells apart a Pellam that ended without an end state from a result that is missing
      // for another reason. In the second case the text goes with the disk's free space.
      const bool ended =
          laneEnds_.value(workspace::parse_machine_address(w, m).Tag) == pipeline::LaneTaskEnd::kNoEndState;
      failed << name + QStringLiteral(": ") +
                    (ended ? pipeline::ended_unfinished(w.messages, QStringLiteral("Pellam"), notWritten, temp)
                           : pipeline::with_free_space(w.messages, notWritten, temp));
    } else if (!w.results.ResultErrors[entry].isEmpty()) {
      // Pellam's remark when it made one, else what its error code means.
      const QString note = entry <= w.results.ResultNotes.upper_bound() ? w.results.ResultNotes[entry] : QString();
      // The remark list may be shorter than the result list, and a missing remark counts as an
      // empty one.
      failed << name + QStringLiteral(": ") +
                    (note.isEmpty() ? workspace::load_failure_reason(w.messages, w.results.ResultErrors[entry]) : note);
    }
  }
  // Empty when each meant machine has a fresh result without an error, which record takes as
  // success.
  return failed.join(QStringLiteral("; "));
}

void LoadCommand::record(bool loadPhaseRan) {
  // Reads the results back before they are judged; otherwise machines_not_loaded would see those
  // from before the run.
  workspace::restore_pellam_results(owner_);
  if (loadPhaseRan && failure_.isEmpty()) failure_ = machines_not_loaded();
  if (!failure_.isEmpty()) failure_ = MSG(owner_.state().messages, {msg::kLoadFailed, {failure_}});
  const QString folder = owner_.state().overlay.OverlayFolder;
  // Stored after a good run too, with an empty reason, so that it replaces the failure of an
  // earlier run.
  owner_.change(workspace::Aspect::kResults, [&](workspace::Workspace& w) {
    w.runs.loadFailure = workspace::RunFailure{folder, QDateTime::currentDateTime(), failure_, started_, meant_};
  });
}

// The common end of a run, also when the save failed. It undoes what the run changed in the window
// and the options.
void LoadCommand::finish(workspace::UnattendedCode keptUnattended, const QString& keptCaption) {
  pipeline::show_progress(view_, false);
  view_.enable_main_controls(true);
  view_.set_load_caption(keptCaption);
  workspace::Discover_Template(owner_);
  record(loadPhaseRan_);
  // Reset for the next run, which may fail before its load phase and must not have its machines
  // judged then.
  loadPhaseRan_ = false;
  workspace::restore_pellam_results(owner_);
  pipeline::check_render_result(owner_);
  owner_.announce(workspace::Aspect::kResults);
  view_.show_overlay_panels();
  view_.show_current_node();
  pipeline::set_app_state(owner_, workspace::AppStateCode::kReady);
  owner_.change(workspace::Aspect::kAppState,
                [keptUnattended](workspace::Workspace& w) { w.options.Unattended = keptUnattended; });
}

void LoadCommand::prepare_raster() {
  const workspace::MessageTable& messages = owner_.state().messages;
  pipeline::RunFlags& flags = view_.run_flags();
  const QString folder = platform::with_trailing_separator(owner_.state().overlay.OverlayFolder);
  const QString temp = workspace::overlay_work_folder(folder);
  // Taken before the batch starts, because stop_flag can also be raised during the wait. A stop
  // that was already there selects draining instead of the normal wait.
  const bool stopAsked = flags.stop_flag;
  flags.rasterFailure.clear();
  // A failure's box waits for the end of the run, when the window shows the
  // outcome it speaks of.
  flags.rasterNotice = 0;
  if (pipeline::write_raster_cmd(owner_, pipeline_, pipeline::overlay_screen(folder)) < 0) {
    flags.rasterNotice = msg::kCannotRenderDataError;
    flags.rasterFailure = pipeline::with_free_space(messages, MSG(messages, msg::kRasterFilesNotWritten), folder);
    flags.stop_flag = true;
    return;
  }
  // Filled in by start_batch and passed to the wait, which uses it to notice a batch that has
  // ended.
  qint64 group = 0;
  if (!pipeline::start_batch(temp, workspace::kRasterCmdName, group)) {
    flags.rasterNotice = msg::kCannotRenderDataError;
    flags.rasterFailure = MSG(messages, msg::kRasterBatchNotStarted);
    flags.stop_flag = true;
    return;
  }
  pipeline::ViewWaitHooks hooks(view_, pause_);
  // PNG-to-KX does not read abort requests: a stop asked for meanwhile is
  // kept for after the wait.
  // The wait follows the batch: one that ended without its end state ends it.
  const int32_t result =
      stopAsked ? pipeline::drain_state_end(pipeline_, temp + pipeline::kRasterStatePrefix, waitSeconds_, hooks, group)
                : pipeline::wait_state_end(pipeline_, temp + pipeline::kRasterStatePrefix, waitSeconds_, 100, 100,
                                           hooks, group);
  pipeline::remove_abort_request(temp + pipeline::kRasterStatePrefix);
  if (flags.stop_flag) {
    // A stop asked for before or during the step ends it as stopped: its
    // bank files are neither judged nor loaded, and the panel says so.
    pipeline::record_stopped_run(folder);
    // rasterNotice stays 0 here: the operator asked for the stop, so no box follows.
    flags.rasterFailure = MSG(messages, msg::kRasterStopped);
    return;
  }
  // Both are needed, a clean end and an image larger than an empty one. A missing image has size
  // -1 and fails as well.
  flags.stop_flag =
      !(result == pipeline::kWaitEnded && size_of(temp + workspace::kBankImageFile) > pipeline::kEmptyBankImageSize);
  if (flags.stop_flag) {
    flags.rasterNotice = msg::kCannotRenderDataError;
    flags.rasterFailure = raster_failure_text(owner_.state(), pipeline_.state().stateLines, result,
                                              size_of(temp + workspace::kBankImageFile), temp);
    return;
  }
  // An image of exactly the limit still passes.
  if (size_of(temp + workspace::kBankImageFile) > pipeline::kBankImageLimit) {
    // The message has parts separated by a bar. The box gets the whole message, the reason only
    // the part before the first bar: "a|b" gives "a".
    flags.rasterNotice = msg::kCannotRenderFilesProgramme;
    flags.rasterFailure =
        MSG(owner_.state().messages, msg::kCannotRenderFilesProgramme).section(QLatin1Char('|'), 0, 0);
    flags.stop_flag = true;
    return;
  }
  // Runs only once the image has passed its checks; the markup it leaves is checked next.
  pipeline::build_temp_files(owner_, pipeline_, pipeline::overlay_screen(folder));
  const int64_t markup = size_of(temp + workspace::kBankMarkupFile);
  // Unlike the image, a markup of exactly the limit is refused, while one of 0 bytes passes. A
  // size of -1 means the file is missing and gets its own reason below.
  flags.stop_flag = !(markup >= 0 && markup < pipeline::kMarkupLimit);
  if (flags.stop_flag) {
    flags.rasterNotice = msg::kCannotLoadNotReady;
    flags.rasterFailure =
        markup < 0
            ? pipeline::with_free_space(messages, pipeline::not_written(messages, workspace::kBankMarkupFile), temp)
            : MSG(owner_.state().messages, msg::kCannotLoadNotReady);
  }
}

// Returns only the jobs that entered the lane, while the tally also takes in the refused ones.
// With three machines bound and one refused it returns 2, and the tally starts the lane with 3
// queued, 1 finished and 1 error.
int32_t LoadCommand::queue_loads(bool failedOnly) {
  lane3_.lane_init();
  schedule_.change([](schedule::ScheduleState& s) {
    schedule::JobChainTally& t = s.tally;
    t.LoadsQueued = 0;
    t.LoadsFinished = 0;
    t.LoadErrors = 0;
  });
  int32_t queued = 0;
  notQueued_.clear();
  // Iterates over a copy, since queue_load_job gets the owner and may change the state meanwhile.
  const common::LongList bound = owner_.state().machines.BoundMachines;
  for (const int32_t m : bound) {
    if (failedOnly && workspace::machine_loaded_ok(owner_.state().results, m) != 0) continue;
    const LoadJobQueued job =
        queue_load_job(owner_, devices_, schedule_, lane3_, m, owner_.state().startup.PlayAfterLoad);
    if (job) {
      ++queued;
      continue;
    }
    // A load error of the run, for its own reason.
    notQueued_.insert(m, job.reason);
    schedule_.change([](schedule::ScheduleState& s) { count_unqueued_load(s.tally); });
  }
  return queued;
}

// Called at each turn of the poll, so a task must not be counted twice. Clearing its Folder marks
// it as counted, and tasks with an empty one are skipped.
void LoadCommand::count_ended() {
  int32_t finished = 0;
  int32_t errors = 0;
  lane3_.change([&](pipeline::JobLane& l) {
    for (pipeline::LaneTask& task : l.TaskQueue) {
      if (task.Folder.isEmpty() || task.Status != pipeline::LaneTaskStatus::kEnded) continue;
      ++finished;
      if (task.Result.failed()) ++errors;
      // The key is cut out of the batch file's name and has to equal the machine's Tag, by which
      // machines_not_loaded looks the end up.
      laneEnds_.insert(common::CutRight(task.BatchFile.mid(4), 4), task.Result.End);
      task.Folder.clear();
    }
  });
  // Added to the counters rather than assigned, since they already hold the loads that could not
  // be queued and those of earlier turns.
  schedule_.change([finished, errors](schedule::ScheduleState& s) {
    s.tally.LoadsFinished += finished;
    s.tally.LoadErrors += errors;
  });
}

void LoadCommand::run_loads(int32_t slotCount, int32_t budget) {
  pipeline::RunFlags& flags = view_.run_flags();
  // Slots and budget are set before lane_start, so that they hold from the first task on.
  lane3_.set_slot_count(slotCount);
  lane3_.set_task_budget(budget);
  lane3_.lane_start(true);
  // With nothing queued no task is active, and the loop is passed over.
  while (lane3_.state().ActiveTasks >= 1) {
    count_ended();
    if (flags.stop_flag) {
      // Clearing the flag makes the cancel happen once per request. The loop goes on until the
      // lane has no active task, so cancelled loads are counted too.
      lane3_.lane_cancel();
      flags.stop_flag = false;
    }
    pipeline::set_progress(view_, lane3_.state().OverallProgress);
    pause_.pause(kLoadPollMs);
  }
  // Takes in the tasks that ended after the last turn's count. It must come before lane_init,
  // which resets the lane.
  count_ended();
  lane3_.lane_init();
}

}  // namespace loads
