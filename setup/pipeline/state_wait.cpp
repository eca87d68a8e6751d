/*
 * Follows a child process through the state files it leaves in its folder. Each turn looks for the
 * prefix's current state file, moves the progress bar by its stage and pauses, until the end
 * state, a vanished process group or the turn limit ends the loop; the end state's log then goes
 * into the pipeline state. With an application object the pause lets events through and can end
 * early when a watched path changes. A stop travels the other way, as an abort request file
 * written into the same folder.
 */
#include "setup/pipeline/state_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

#include "common/linefiles.h"
#include "common/processes.h"
#include "common/state_file.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace pipeline {

namespace {

// The bar position of a stage inside from..to, or -1 when the range is
// empty (the bar is not moved).
int32_t bar_position(int32_t percent, int32_t from, int32_t to) {
  if (to == from) return -1;
  const float scale = 100.0f / static_cast<float>(to - from);
  // For 40 to 80 the scale is 2.5 and the divisor 250, so 50 percent gives 40 + 5000 / 250 = 60. A
  // range wider than 20000 rounds the divisor to 0, which must not reach the division.
  const int32_t divisor = common::round_long(static_cast<double>(scale) * 100.0);
  if (divisor == 0) return -1;
  return common::round_long(from + percent * 100.0 / divisor);
}

struct Range {
  bool moves = false;
  int32_t from = 0;
  int32_t to = 0;
};

bool end_stage(const QString& name) { return state_stage(name).toLower() == QLatin1String(common::kFinalStage); }

// A turn of the wait ends once the prefix's end state is there: the child
// writes it in the prefix's folder.
TurnWatch end_watch(const QString& prefix) {
  return TurnWatch{{platform::parent_folder(prefix)}, [prefix] { return end_stage(current_state_file(prefix)); }};
}

// The turns of a wait, the stop shortcut left to the caller.
int32_t follow(PipelineOwner& pipeline, const QString& prefix, int32_t timeout, const Range& range, WaitHooks& hooks,
               qint64 childGroup) {
  // A time-out of 300 starts the count at 1500 turns; zero or less gives 50.
  int32_t turnsLeft = timeout * 5;
  if (turnsLeft < 1) turnsLeft = 50;
  QString endFile;
  for (;;) {
    if (turnsLeft < 0) return kWaitTimedOut;
    // Looked at before the state file: an end state written just before the
    // group ended is found below.
    const bool childGone = childGroup > 0 && !platform::detached_group_alive(childGroup);
    const QString name = current_state_file(prefix);
    if (!name.isEmpty() && end_stage(name)) {
      endFile = name;
      break;
    }
    if (childGone) return kWaitChildGone;
    if (!name.isEmpty()) {
      const QString stage = state_stage(name);
      if (range.moves) {
        const int32_t bar = bar_position(stage_percent(stage), range.from, range.to);
        if (bar >= 0) hooks.set_progress(bar);
      }
    }
    --turnsLeft;
    // Written again at every turn while the stop holds: one that could not
    // be written is tried again at the next.
    if (hooks.stop_requested()) (void)write_abort_request(prefix);
    hooks.pause(kWaitTurnMs, end_watch(prefix));
  }
  // The bar is put at the end of its range even when no stage in between was seen.
  if (range.moves) hooks.set_progress(range.to);
  const QString codes = restore_state_log(pipeline, platform::join_path(platform::parent_folder(prefix), endFile));
  return codes.isEmpty() ? kWaitEnded : kWaitEndedWithErrors;
}

}  // namespace

void pause_with_events(int32_t ms) {
  // Without an application object no event loop can run, so the thread just sleeps, a negative
  // time counting as 0.
  if (QCoreApplication::instance() == nullptr) {
    QThread::msleep(static_cast<unsigned long>(ms < 0 ? 0 : ms));
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void pause_with_events(int32_t ms, const TurnWatch& watch) {
  if (QCoreApplication::instance() == nullptr) {
    pause_with_events(ms);
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  QFileSystemWatcher watcher;
  const auto look = [&loop, &watch] {
    if (watch.reached()) loop.quit();
  };
  QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, look);
  QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, look);
  for (const QString& path : watch.paths) {
    // A path that does not exist yet cannot be watched and is left out; the timer still ends the
    // pause.
    const QString found = platform::resolve_case(path);
    if (!found.isEmpty()) watcher.addPath(found);
  }
  // What came before the watcher was set up is not announced.
  if (watch.reached()) return;
  loop.exec();
}

namespace {

class EventLoopPause final : public TurnPause {
 public:
  void pause(int32_t ms) override { pause_with_events(ms); }
  void pause_watching(int32_t ms, const TurnWatch& watch) override { pause_with_events(ms, watch); }
};

}  // namespace

TurnPause& event_loop_pause() {
  static EventLoopPause pause;
  return pause;
}

// The text between the first and the second dot: "pictor1.40.state" gives "40".
QString state_stage(const QString& fileName) { return fileName.section(QLatin1Char('.'), 1, 1); }

int32_t stage_percent(const QString& stage) {
  return common::ClampLong(0, 100, common::round_long(common::leading_number(stage)));
}

QString current_state_file(const QString& prefix) {
  const QStringList names = platform::list_matching(common::state_pattern(prefix));
  // Several state files can lie side by side; an end state wins over the others in whatever order
  // they are listed.
  for (const QString& name : names) {
    if (end_stage(name)) return name;
  }
  return names.isEmpty() ? QString() : names.first();
}

bool start_batch(const QString& folder, const QString& batchFile, qint64& group) {
  qint64 runner = 0;
  // Zero first, as the waits take 0 for no group to check, and a failed start leaves it so.
  group = 0;
  if (!common::ShellOpen(batchFile, folder, &runner).started()) return false;
  group = platform::detached_group(runner);
  return true;
}

int32_t wait_state_end(PipelineOwner& pipeline, const QString& prefix, int32_t timeout, int32_t from, int32_t to,
                       WaitHooks& hooks) {
  return wait_state_end(pipeline, prefix, timeout, from, to, hooks, 0);
}

int32_t wait_state_end(PipelineOwner& pipeline, const QString& prefix, int32_t timeout, int32_t from, int32_t to,
                       WaitHooks& hooks, qint64 childGroup) {
  // Only a stop that is already there gives kWaitStopped. One that comes later makes follow()
  // write abort requests but still wait for the end, so the caller has to check for it.
  if (hooks.stop_requested()) return kWaitStopped;
  return follow(pipeline, prefix, timeout, Range{true, from, to}, hooks, childGroup);
}

int32_t drain_state_end(PipelineOwner& pipeline, const QString& prefix, int32_t timeout, WaitHooks& hooks) {
  return drain_state_end(pipeline, prefix, timeout, hooks, 0);
}

int32_t drain_state_end(PipelineOwner& pipeline, const QString& prefix, int32_t timeout, WaitHooks& hooks,
                        qint64 childGroup) {
  // The default range leaves the bar alone. No stop check comes first, so a run that is already
  // stopped can be followed to its end.
  return follow(pipeline, prefix, timeout, Range{}, hooks, childGroup);
}

QString abort_request_path(const QString& prefix) {
  const QString folder = platform::parent_folder(prefix);
  const QString name = common::abort_request_name(platform::last_component(prefix).toLower());
  const QStringList existing = platform::list_folder(folder, name);
  // A request file already present is reused under its own spelling, so that no second one appears
  // beside it.
  if (!existing.isEmpty()) return platform::join_path(platform::resolve_case(folder), existing.first());
  return platform::resolve_for_write(platform::join_path(folder, name));
}

bool write_abort_request(const QString& prefix) {
  const QString text = QStringLiteral("ZEB Setup: ") + prefix + QStringLiteral(" to abort\r\n");
  return platform::write_file_replacing(abort_request_path(prefix), common::AnsiBytes(text)) == platform::kFileOk;
}

bool remove_abort_request(const QString& prefix) {
  const QString folder = platform::parent_folder(prefix);
  const QString pattern = common::abort_request_name(platform::last_component(prefix));
  bool allGone = true;
  for (const QString& name : platform::list_folder(folder, pattern, platform::EntryKind::kFiles)) {
    // The removal stands left of the &&, so one failure does not keep the other files from being
    // tried. With no file at all the result is true.
    allGone = QFile::remove(platform::join_path(platform::resolve_case(folder), name)) && allGone;
  }
  return allGone;
}

void take_state_lines(PipelineOwner& pipeline, const common::StateLog& log) {
  pipeline.change(PipelineAspect::kStateLines, [&](PipelineState& p) {
    // Both lists are replaced, not extended, so after two completed waits only the second one's
    // lines remain.
    p.stateLines.StateErrors = log.errors;
    p.stateLines.StateDoneLines = log.done;
  });
}

QString restore_state_log(PipelineOwner& pipeline, const QString& path) {
  const common::StateLog log = common::read_state_log(path);
  take_state_lines(pipeline, log);
  return log.codes;
}

}  // namespace pipeline
