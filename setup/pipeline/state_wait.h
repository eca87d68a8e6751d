#pragma once
// Following a child through its state files: the child keeps one file named
// prefix + "." + stage + ".state" in its working folder (the stage a
// percentage, "start" or "end") and ends with prefix + ".end.state". The
// caller asks a running child to stop with prefix + ".abort.request".
// Prefixes are full paths ("/overlay/Pictor", "/overlay/temp/raster",
// "/overlay/temp/pellamcam01"); names are matched without regard to case.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "common/state_log.h"
#include "setup/pipeline/pipeline_state.h"

namespace pipeline {

// Results of wait_state_end (stored numbers).
enum WaitResult : int32_t {
  kWaitEnded = 0,  // "end" reached, no "ERROR:" line
  kWaitTimedOut = 1,
  kWaitStopped = 2,          // a stop was requested before the wait began
  kWaitEndedWithErrors = 3,  // "end" reached with at least one "ERROR:" line
  kWaitChildGone = 4,        // the child's batch ended without an end state
};

// Milliseconds between two turns of a wait.
inline constexpr int32_t kWaitTurnMs = 200;

// What ends a turn's pause early: a change of one of `paths` (folders: a
// file created, renamed or removed in them; files: their contents) after
// which `reached()` holds. The turn's whole length is waited otherwise.
struct TurnWatch {
  QStringList paths;
  std::function<bool()> reached;
};

// What a wait needs of its caller. The commands give theirs
// (ViewWaitHooks, view_wait_hooks.h); tests give a fake.
class WaitHooks {
 public:
  virtual ~WaitHooks() = default;
  // True while the run must stop (the main window's stop flag).
  virtual bool stop_requested() const = 0;
  // Moves the progress bar (set_progress).
  virtual void set_progress(int32_t percent) = 0;
  // Waits the given milliseconds while the message loop runs, or less once
  // `watch` sees what the wait is waiting for.
  virtual void pause(int32_t ms, const TurnWatch& watch) = 0;
};

// Runs the message loop for `ms` milliseconds (a plain sleep without an
// application object).
void pause_with_events(int32_t ms);
// The same pause, ended early by `watch` (without an application object:
// the whole length, as nothing can be watched).
void pause_with_events(int32_t ms, const TurnWatch& watch);

// How the render and load commands pass the time between two turns of
// their waits.
class TurnPause {
 public:
  virtual ~TurnPause() = default;
  virtual void pause(int32_t ms) = 0;
  // A turn of a wait for a file: ended early by `watch`.
  virtual void pause_watching(int32_t ms, const TurnWatch& watch) = 0;
};

// The program's pause: the message loop runs for the turn's length, or
// until the watch sees what a wait waits for (pause_with_events). One for the whole run; it keeps no state.
TurnPause& event_loop_pause();

// The stage of a state-file name: the text between its first and second dot.
QString state_stage(const QString& fileName);

// A stage's percentage: its leading number made whole and held to 0..100;
// 0 for "start" and every other text that does not begin with a number.
int32_t stage_percent(const QString& stage);

// The current state file of the prefix: its end state when there is one
// (a child that was killed leaves its last stage beside the end state its
// batch writes for it), else the first in name order ("" when there is
// none).
QString current_state_file(const QString& prefix);

// Starts the batch file in its folder through the batch runner without
// waiting; true when it was handed over. `group` receives the process group
// that runs it (0 when it is not known), which a wait can follow.
bool start_batch(const QString& folder, const QString& batchFile, qint64& group);

// Follows the child of `prefix` to its end state, at most timeout × 5 + 1
// turns (50 when timeout × 5 is below 1) of kWaitTurnMs each, moving the bar
// from `from` to `to` percent with the stages. While a stop is requested it
// writes the abort request at every turn; a stop requested before the call
// returns kWaitStopped at once. At the end the end state is read into
// StateErrors and StateDoneLines (the pipeline's state lines) and the bar
// set to `to`.
int32_t wait_state_end(PipelineOwner& pipeline, const QString& prefix, int32_t timeout, int32_t from, int32_t to,
                       WaitHooks& hooks);
// The same wait on a child whose batch runs in the process group
// `childGroup` (start_batch): once the group has ended, an end state it left
// ends the wait, and none ends it at once with kWaitChildGone. A group of 0
// is not known: the wait ends by the end state or its time-out.
int32_t wait_state_end(PipelineOwner& pipeline, const QString& prefix, int32_t timeout, int32_t from, int32_t to,
                       WaitHooks& hooks, qint64 childGroup);

// The same wait without the stop shortcut and without a bar: follows a
// child that was asked to stop to its end (writing abort requests while the
// stop is requested), so that nothing of the run goes on after the caller
// has returned.
int32_t drain_state_end(PipelineOwner& pipeline, const QString& prefix, int32_t timeout, WaitHooks& hooks);
int32_t drain_state_end(PipelineOwner& pipeline, const QString& prefix, int32_t timeout, WaitHooks& hooks,
                        qint64 childGroup);

// The path of the prefix's abort request: the name in lower case, as the
// children look for it, or the spelling that already exists.
QString abort_request_path(const QString& prefix);

// Writes the abort request: "ZEB Setup: " + prefix + " to abort" and CR LF,
// replacing an older one. True when it was written.
[[nodiscard]] bool write_abort_request(const QString& prefix);

// Deletes the prefix's abort request (any spelling); true when none is left.
bool remove_abort_request(const QString& prefix);

// Puts the lines of an end state into StateErrors and StateDoneLines.
void take_state_lines(PipelineOwner& pipeline, const common::StateLog& log);

// read_state_log of the path into StateErrors and StateDoneLines; returns
// the error codes text.
QString restore_state_log(PipelineOwner& pipeline, const QString& path);

}  // namespace pipeline
