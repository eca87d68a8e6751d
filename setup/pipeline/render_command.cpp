/*
 * Carries one render of the current overlay from the operator's question to the recorded result.
 * run() checks and asks first, then sets the work between begin() and finish(), which lock and
 * release the controls and the app state. Between them render() starts the batch and follows two
 * sets of state files in turn, decide() turns the last wait's result into an outcome, and a good
 * outcome goes on to the raster step. The stages speak to each other through the view's run flags,
 * above all stop_flag, and through the state lines that the waits leave in the pipeline state.
 */
#include "setup/pipeline/render_command.h"

#include <QDateTime>
#include <QFile>

#include "common/descriptor_file.h"
#include "common/linefiles.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/render_batch.h"
#include "setup/pipeline/run_support.h"
#include "setup/pipeline/state_wait.h"
#include "setup/pipeline/view_wait_hooks.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"

namespace pipeline {

namespace {

using workspace::Answer;
using workspace::BoxIcon;
using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

// The batch copies the descriptor it used to "tv_descr.used" right after its
// end state: wait a few turns for that copy, so that the render-needed
// check made right after the render compares with it.
void await_descriptor_copy(const QString& folder, WaitHooks& hooks) {
  // At most ten pauses are spent here. A copy that still differs after them is no error, and the
  // caller goes on without being told.
  constexpr int kTurns = 10;
  const auto bytesOf = [&folder](const QString& name) {
    const QString path = platform::resolve_case(folder + name);
    return path.isEmpty() ? QByteArray() : common::ReadFileText(path);
  };
  const auto copied = [&bytesOf] {
    // The saved descriptor counts first, the plain one only when the saved one is missing or
    // empty. With neither there is nothing to compare, so the wait ends at once.
    QByteArray source = bytesOf(common::kDescriptorSavedFile);
    if (source.isEmpty()) source = bytesOf(common::kDescriptorFile);
    return source.isEmpty() || bytesOf(common::kDescriptorUsedFile) == source;
  };
  // The copy's file is watched as well: "Copy /y" may write into it.
  const TurnWatch watch{{folder, folder + common::kDescriptorUsedFile}, copied};
  for (int turn = 0; turn < kTurns; ++turn) {
    if (copied()) return;
    hooks.pause(kWaitTurnMs, watch);
  }
}

}  // namespace

RenderCommand::RenderCommand(workspace::StateOwner& owner, PipelineOwner& pipeline, PipelineView& view,
                             RasterStep& raster, TurnPause& pause)
    : owner_(owner), pipeline_(pipeline), view_(view), raster_(raster), pause_(pause) {}

RenderOutcome RenderCommand::run() {
  // The waits can let window events through, so a second call may come in during a render. It
  // leaves with kBusy and changes neither last_ nor the flags.
  if (running_) return RenderOutcome::kBusy;
  RunningGuard guard(running_);
  RunFlags& flags = view_.run_flags();
  const workspace::CurrentOverlay& o = owner_.state().overlay;
  // Both paths are copies, because o refers to the live state, which the steps below can change
  // through the owner.
  const QString templateFolder = o.TemplateFolder;
  const QString folder = platform::with_trailing_separator(o.OverlayFolder);

  if (templateFolder.isEmpty() || o.OverlayFolder.isEmpty() ||
      !template_folder_usable(owner_.state().settings, templateFolder)) {
    if (interactive_run(owner_.state())) {
      owner_.services().ask(MSG(owner_.state().messages, msg::kCantRenderOverlayImages),
                            MSG(owner_.state().messages, msg::kBuildingOverlayImagesTemplate), Buttons::kOk,
                            BoxIcon::kExclamation);
    }
    flags.stop_flag = true;
    record(folder, failure_text(RenderOutcome::kOrphan));
    return last_ = RenderOutcome::kOrphan;
  }
  // A refusal records nothing, so the reason of an earlier run stays in the results. It comes
  // before begin() and so needs no finish().
  if (!confirmed()) {
    flags.stop_flag = true;
    return last_ = RenderOutcome::kNotConfirmed;
  }

  begin();
  // From begin() on, each way out has to pass finish(), or the controls stay disabled and the app
  // state stays busy.
  if (!view_.save_items()) {
    flags.stop_flag = true;
    record(folder, failure_text(RenderOutcome::kNotSaved));
    finish();
    return last_ = RenderOutcome::kNotSaved;
  }
  delete_old_states(folder);
  last_ = render(templateFolder, folder);
  QString failure;
  if (last_ == RenderOutcome::kRendered) {
    // A wait that ended well is not enough: missing output turns the outcome into kFailed, and its
    // text is used instead of failure_text().
    failure = missing_render_output(owner_.state().messages, templateFolder, folder);
    if (!failure.isEmpty()) last_ = RenderOutcome::kFailed;
  } else {
    failure = failure_text(last_);
  }
  if (last_ == RenderOutcome::kRendered) {
    // Cleared so that a reason read below comes from this raster step. When that step sets
    // stop_flag, last_ stays kRendered although a failure is recorded, so a caller has to look at
    // the flag as well.
    flags.rasterFailure.clear();
    after_success(folder);
    // The render counts as failed when its bank files could not be made.
    if (flags.stop_flag)
      failure = flags.rasterFailure.isEmpty() ? MSG(owner_.state().messages, msg::kCannotRenderDataError)
                                              : flags.rasterFailure;
  } else {
    flags.stop_flag = true;
  }
  // Nothing of a stopped render is loaded, and its panel says it stopped.
  if (last_ == RenderOutcome::kStopped) record_stopped_run(folder);
  // Written on success too, with an empty reason, and before finish(), which announces the
  // results.
  record(folder, failure);
  finish();
  tell_raster_failure();
  return last_;
}

void RenderCommand::tell_raster_failure() {
  RunFlags& flags = view_.run_flags();
  // Taken out of the flags before the check for an interactive run, so that a notice of an
  // unattended run cannot turn up later.
  const int notice = flags.rasterNotice;
  flags.rasterNotice = 0;
  if (notice == 0 || !interactive_run(owner_.state())) return;
  const workspace::MessageTable& messages = owner_.state().messages;
  QString text = MSG(messages, notice);
  // A reason that is the message's own first line is not said twice.
  if (!flags.rasterFailure.isEmpty() && !text.startsWith(flags.rasterFailure)) {
    text += QStringLiteral("\r\n\r\n") + flags.rasterFailure;
  }
  owner_.services().ask(text, MSG(messages, msg::kRenderingNotDone), Buttons::kOkCancel, BoxIcon::kExclamation);
}

QString RenderCommand::failure_text(RenderOutcome outcome) const {
  const workspace::MessageTable& messages = owner_.state().messages;
  switch (outcome) {
    case RenderOutcome::kRendered: return QString();
    case RenderOutcome::kNotConfirmed: return MSG(messages, msg::kRenderNotConfirmed);
    case RenderOutcome::kOrphan: return MSG(messages, msg::kRenderWithoutTemplate);
    case RenderOutcome::kNotStarted:
      return with_free_space(messages, MSG(messages, msg::kRenderBatchNotStarted),
                             owner_.state().overlay.OverlayFolder);
    case RenderOutcome::kFailed: break;
    case RenderOutcome::kTimedOut: return MSG(messages, msg::kRenderTimedOut);
    case RenderOutcome::kStopped: break;
    case RenderOutcome::kBusy: return MSG(messages, msg::kRenderUnderWay);
    case RenderOutcome::kNotSaved: return MSG(messages, msg::kRunSettingsNotSaved);
    case RenderOutcome::kBatchEnded:
      return with_free_space(messages, MSG(messages, msg::kRenderBatchEndedEarly),
                             owner_.state().overlay.OverlayFolder);
  }
  const common::StringList& errors = pipeline_.state().stateLines.StateErrors;
  // An error that is not about a font is preferred as the reason, since decide() can accept font
  // errors. With a font error first and another error second, the second is told; with font errors
  // alone the loop gives nothing and the line after it answers.
  for (const QString& e : errors) {
    if (!is_font_error(e)) return render_error_text(messages, e);
  }
  if (!errors.is_empty()) return errors[1];
  return MSG(messages, outcome == RenderOutcome::kStopped ? msg::kRenderStopped : msg::kRenderFailed);
}

void RenderCommand::record(const QString& folder, const QString& failure) {
  owner_.change(workspace::Aspect::kResults, [&](workspace::Workspace& w) {
    workspace::RunFailure& f = w.runs.renderFailure;
    f = workspace::RunFailure();
    f.Folder = folder;
    f.Time = QDateTime::currentDateTime();
    f.Reason = failure;
  });
}

bool RenderCommand::confirmed() {
  if (!interactive_run(owner_.state())) return true;
  return owner_.services().ask(MSG(owner_.state().messages, msg::kRebuildingOverlayImagesTemplate),
                               MSG(owner_.state().messages, msg::kBuildingOverlayImagesTemplate), Buttons::kOkCancel,
                               BoxIcon::kQuestion) == Answer::kOk;
}

void RenderCommand::begin() {
  view_.hide_memory_use();
  // Kept for finish(), so that a render inside a load run gives back the state it found, not
  // simply ready.
  savedAppState_ = owner_.state().control.AppState;
  set_app_state(owner_, workspace::AppStateCode::kBusyRenderLoad);
  view_.enable_main_controls(false);
  view_.enable_render_button(false);
  RunFlags& flags = view_.run_flags();
  flags.stop_flag = false;
  flags.rasterNotice = 0;  // none of an earlier run
  flags.render_or_load_active = true;
  show_progress(view_, true);
  view_.set_step_text(MSG(owner_.state().messages, msg::kBuildingOverlayImagesTemplate));
}

void RenderCommand::delete_old_states(const QString& folder) {
  // An end state of an earlier render would end the new waits at their first look. Abort requests
  // can be left over too, since render() returns without removing them when a stopped batch times
  // out or vanishes.
  for (const QString& name : {kPictorEndStateName, kRenderEndStateName}) {
    for (const QString& found : platform::list_folder(folder, name)) QFile::remove(folder + found);
  }
  remove_abort_request(folder + kPictorStatePrefix);
  remove_abort_request(folder + kRenderStatePrefix);
}

RenderOutcome RenderCommand::render(const QString& templateFolder, const QString& folder) {
  qint64 group = 0;
  if (!start_pictor_cmd(owner_.state(), templateFolder, folder, group)) return RenderOutcome::kNotStarted;
  RunFlags& flags = view_.run_flags();
  ViewWaitHooks hooks(view_, pause_);

  // Both waits follow the batch: one that has ended without its end state
  // ends them at once.
  const QString pictor = folder + QStringLiteral("Pictor");
  const QString batch = folder + QStringLiteral("Pictor1");
  // The result is not used: if KX-Pictor's end state does not come, the wait for the batch still
  // decides. Each wait has its own full time-out, and the bar runs from 0 to 40 here and from 40
  // to 80 in the second.
  wait_state_end(pipeline_, pictor, waitSeconds_, 0, 40, hooks, group);
  int32_t result = kWaitStopped;
  if (flags.stop_flag) {
    // KX-Pictor has stopped; the batch's last steps still run. Follow them
    // to their end so that nothing of this render goes on afterwards.
    const int32_t drained = drain_state_end(pipeline_, batch, waitSeconds_, hooks, group);
    if (drained == kWaitTimedOut || drained == kWaitChildGone) return RenderOutcome::kStopped;
  } else {
    result = wait_state_end(pipeline_, batch, waitSeconds_, 40, 80, hooks, group);
    if (result == kWaitTimedOut) return RenderOutcome::kTimedOut;
    if (result == kWaitChildGone) return RenderOutcome::kBatchEnded;
  }
  await_descriptor_copy(folder, hooks);
  remove_abort_request(pictor);
  remove_abort_request(batch);
  // A stop during the second wait does not show in its result, as that wait still follows the
  // batch to its end state. The flag is therefore looked at again before decide().
  if (flags.stop_flag) return RenderOutcome::kStopped;
  return decide(result, folder);
}

RenderOutcome RenderCommand::decide(int32_t waitResult, const QString& folder) const {
  switch (waitResult) {
    case kWaitEnded: return RenderOutcome::kRendered;
    case kWaitTimedOut: return RenderOutcome::kTimedOut;
    case kWaitStopped: return RenderOutcome::kStopped;
    default: break;
  }
  // Errors: accepted only when each reports an unreadable font and the
  // frames are all there nevertheless.
  for (const QString& e : pipeline_.state().stateLines.StateErrors) {
    // These are the lines of the batch's log, as its wait ended last. One other error among
    // several font errors is enough for kFailed.
    if (!is_font_error(e)) return RenderOutcome::kFailed;
  }
  return rendered_frames_complete(folder) ? RenderOutcome::kRendered : RenderOutcome::kFailed;
}

void RenderCommand::after_success(const QString& folder) {
  workspace::restore_programme_ini(owner_, folder);
  workspace::Populate_Programme_from_Times(owner_);
  owner_.announce(workspace::Aspect::kProgrammes);
  raster_.prepare_raster();
}

void RenderCommand::finish() {
  view_.enable_render_button(true);
  // A render inside a load run is no end of the run: its controls stay off
  // until the load has ended.
  view_.enable_main_controls(!view_.run_flags().load_run_active);
  show_progress(view_, false);
  view_.run_flags().render_or_load_active = false;
  workspace::Discover_Template(owner_);
  check_render_result(owner_);
  workspace::restore_pellam_results(owner_);
  owner_.announce(workspace::Aspect::kOverlay);
  owner_.announce(workspace::Aspect::kResults);
  view_.show_overlay_panels();
  // Comes last, so that the external controller sees the earlier state again only when the results
  // have been announced.
  set_app_state(owner_, savedAppState_);
}

// The reason is taken before the run and returned whatever the outcome; last_outcome() tells how
// the render went.
int32_t render_if_needed(RenderCommand& command) {
  const int32_t reason = workspace::render_needed(command.state_owner().state());
  if (reason != workspace::kRenderNotNeeded) command.run();
  return reason;
}

}  // namespace pipeline
