// load-bench: loads one rendered overlay (12 frames of 640x360, two
// programmes) through ZEB-Setup's load phase (lane 3, the batch runner,
// Pellam) into 8 simulated machines on 127.0.0.2 to 127.0.0.9 with 4 slots,
// and, in the same run, into one machine. Each round loads both, one right
// after the other (the order taking turns from round to round), and gives
// the ratio of the two times; the last line is "ratio: X" (8 machines / 1:
// the median of the rounds' ratios, with their lowest and highest) and the
// cores used. It also reports the share of the time the loads of the
// fastest runs spent waiting for the lane's ticks (from a load's end state
// to the moment the lane announced it ended). With --phases it also prints,
// for the fastest run of 8 machines and of 1, when each load started, when
// Pellam wrote its first state, began sending and wrote its end state, and
// when the lane took that end. KX_BENCH_ROUNDS sets the number of rounds
// (default 7).

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "bench/bench_cpu.h"
#include "bench/bench_rounds.h"
#include "bench/bench_workspace.h"
#include "common/processes.h"
#include "common/state_file.h"
#include "platform/names.h"
#include "setup/loads/job_chain.h"
#include "setup/loads/load_command.h"
#include "setup/pipeline/bank_markup.h"
#include "setup/pipeline/raster_files.h"
#include "setup/pipeline/state_wait.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/programme_file.h"
#include "tests/support/current_owner.h"
#include "tools/kx-sim/simulator.h"

namespace {

constexpr int kFrames = 12;
constexpr int kMachines = 8;
constexpr int kSlots = 4;
constexpr int kRounds = 7;

bool write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A rendered overlay: frames, their times file and two programmes.
bool rendered_overlay(const QString& folder) {
  for (int n = 0; n < kFrames; ++n) {
    QImage frame(640, 360, QImage::Format_ARGB32);
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x)
        frame.setPixel(x, y, qRgba((x + n * 7) % 256, y % 256, (x * y) % 256, 255));
    }
    if (!frame.save(folder + QStringLiteral("bench.%1.png").arg(n, 4, 10, QLatin1Char('0')))) return false;
  }
  QByteArray times = "640 360\r\n";
  for (int n = 0; n < kFrames; ++n) times += "40\r\n";
  return write_file(folder + QStringLiteral("bench.times"), times) &&
         write_file(
             folder + QStringLiteral("programme.ini"),
             "Program=One\r\nProgramID=1\r\nFile=bench.times\r\nProgram=Two\r\nProgramID=2\r\nFile=bench.times\r\n");
}

// When one load passed its steps, in ms from the start of its run (-1: not
// seen).
struct Phases {
  double started = -1;  // the lane handed its batch to the batch runner
  double up = -1;       // Pellam wrote its start state
  double sending = -1;  // Pellam began the first file (its first stage below 100)
  double sent = -1;     // Pellam's last stage before its end (100)
  double ended = -1;    // Pellam wrote its end state
  double taken = -1;    // the lane took the end
};

// CPU seconds (user + system) of this process (the lanes and the simulated
// machines) and of its ended children (batch runners and Pellams).
struct Cpu {
  double own = 0;
  double children = 0;
};

Cpu cpu_now() { return {bench::cpu_seconds(RUSAGE_SELF), bench::cpu_seconds(RUSAGE_CHILDREN)}; }

struct Run {
  Cpu cpu;  // of the run
  double ms = 0;
  double waitMs = 0;  // summed over the loads: from the end state to the lane taking it
  int failed = 0;
  std::map<int, Phases> phases;  // by queue index
};

void first_time(double& at, double now) {
  if (at < 0) at = now;
}

// Follows a run's loads: the lane's queue at each change of its state and the
// state files of the temp folder at each change of the folder.
class PhaseWatch {
 public:
  PhaseWatch(const pipeline::PipelineOwner& pipelineState, const pipeline::JobLaneRunner& lane, const QString& temp,
             Run& run, const QElapsedTimer& timer)
      : lane_(lane), temp_(temp), run_(run), timer_(timer) {
    pipelineState.follow(&watcher_, [this](pipeline::PipelineAspect aspect) {
      if (aspect == pipeline::PipelineAspect::kLanes) look_at_lane();
    });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { look_at_folder(); });
    watcher_.addPath(platform::without_trailing_separator(temp));
  }

  void take_prefixes() {
    const common::List<pipeline::LaneTask>& queue = lane_.state().TaskQueue;
    for (int i = 1; i <= queue.count(); ++i) prefixes_[i] = queue[i].StatePrefix;
  }

 private:
  void look_at_lane() {
    const common::List<pipeline::LaneTask>& queue = lane_.state().TaskQueue;
    const double now = static_cast<double>(timer_.nsecsElapsed()) / 1e6;
    for (int i = 1; i <= queue.count(); ++i) {
      if (queue[i].Status == pipeline::LaneTaskStatus::kRunning) first_time(run_.phases[i].started, now);
      if (queue[i].Status == pipeline::LaneTaskStatus::kEnded) first_time(run_.phases[i].taken, now);
    }
  }

  void look_at_folder() {
    const double now = static_cast<double>(timer_.nsecsElapsed()) / 1e6;
    const QStringList names =
        platform::list_folder(temp_, common::state_pattern(common::pellam_state_prefix(QStringLiteral("*"))));
    for (const auto& [i, prefix] : prefixes_) {
      Phases& p = run_.phases[i];
      for (const QString& name : names) {
        if (!name.startsWith(prefix + QLatin1Char('.'), Qt::CaseInsensitive)) continue;
        const QString stage = pipeline::state_stage(name);
        const bool start = stage == QLatin1String(common::kStartStage);
        const bool end = stage == QLatin1String(common::kFinalStage);
        if (start) first_time(p.up, now);
        const bool progress = !start && !end;
        // A short stage may be gone before the folder is read: the first
        // stage seen of the transfer counts.
        if (progress && stage != QLatin1String("100")) first_time(p.sending, now);
        if (stage == QLatin1String("100")) first_time(p.sent, now);
        if (end) first_time(p.ended, now);
      }
    }
  }

  const pipeline::JobLaneRunner& lane_;
  const QString temp_;
  Run& run_;
  const QElapsedTimer& timer_;
  QFileSystemWatcher watcher_;
  std::map<int, QString> prefixes_;
};

void print_phases(const char* which, const Run& run) {
  std::printf(
      "phases of the fastest run of %s, ms from its start: load: started, Pellam's start state, sending, "
      "sent, end state, taken by the lane\n",
      which);
  for (const auto& [i, p] : run.phases) {
    std::printf(
        "  %d: %6.0f %6.0f %6.0f %6.0f %6.0f %6.0f  (up %4.0f, to sending %4.0f, sending %4.0f, "
        "to end %4.0f, to taken %3.0f)\n",
        i, p.started, p.up, p.sending, p.sent, p.ended, p.taken, p.up - p.started, p.sending - p.up, p.sent - p.sending,
        p.ended - p.sent, p.taken - p.ended);
  }
  const double loads = static_cast<double>(run.phases.size());
  std::printf(
      "  CPU per load: %.0f ms in this process (lanes, simulated machines), %.0f ms in the batch runners "
      "and Pellams\n",
      1000.0 * run.cpu.own / loads, 1000.0 * run.cpu.children / loads);
}

Run load_into(workspace::StateOwner& owner, const pipeline::PipelineOwner& pipelineState, loads::LoadCommand& command,
              pipeline::JobLaneRunner& lane, int machines, bool withPhases) {
  owner.change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
    w.machines.BoundMachines.clear();
    for (int i = 1; i <= machines; ++i) w.machines.BoundMachines.append(i);
  });
  const QString temp = workspace::owner().state().overlay.OverlayFolder + QStringLiteral("temp/");
  std::map<int, QDateTime> taken;
  Run run;
  QElapsedTimer timer;
  timer.start();
  std::optional<PhaseWatch> phases;
  if (withPhases) phases.emplace(pipelineState, lane, temp, run, timer);
  const Cpu before = cpu_now();
  // A load is taken when the lane announces its state with the task ended.
  QObject taker;
  const QMetaObject::Connection takes = pipelineState.follow(&taker, [&](pipeline::PipelineAspect aspect) {
    if (aspect != pipeline::PipelineAspect::kLanes) return;
    const common::List<pipeline::LaneTask>& queue = lane.state().TaskQueue;
    for (int i = 1; i <= queue.count(); ++i) {
      if (queue[i].Status == pipeline::LaneTaskStatus::kEnded && taken.count(i) == 0)
        taken[i] = QDateTime::currentDateTime();
    }
  });
  command.queue_loads(false);
  if (phases) phases->take_prefixes();
  std::map<int, QString> prefixes;
  for (int i = 1; i <= lane.state().TaskQueue.count(); ++i) prefixes[i] = lane.state().TaskQueue[i].StatePrefix;
  command.run_loads(kSlots, pipeline::kLaneTaskBudget);
  QObject::disconnect(takes);
  run.ms = static_cast<double>(timer.elapsed());
  // The batch runners end, and are reaped, a little after the lane saw the
  // end states of their Pellams (outside the time of the run).
  pipeline::pause_with_events(300);
  const Cpu after = cpu_now();
  run.cpu = {after.own - before.own, after.children - before.children};
  for (const auto& [i, prefix] : prefixes) {
    const QStringList ends = platform::list_folder(temp, common::end_state_name(prefix));
    if (ends.isEmpty()) {
      ++run.failed;
      continue;
    }
    if (!common::read_state_log(temp + ends.first()).codes.isEmpty()) ++run.failed;
    const QDateTime ended = QFileInfo(temp + ends.first()).lastModified();
    if (taken.count(i) != 0) run.waitMs += std::max<qint64>(0, ended.msecsTo(taken[i]));
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool showPhases = QCoreApplication::arguments().contains(QStringLiteral("--phases"));
  QTemporaryDir temporary;
  const std::unique_ptr<workspace::StateOwner> owner = bench::set_up_workspace(temporary.path());
  const QString folder = workspace::owner().state().settings.LabelsFolder + QStringLiteral("bench overlay/");
  QDir().mkpath(folder);
  if (!rendered_overlay(folder)) {
    std::fprintf(stderr, "cannot write the rendered overlay\n");
    return 1;
  }
  owner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.OverlayName = QStringLiteral("bench overlay");
    w.overlay.OverlayFolder = folder;
  });
  workspace::restore_programme_ini(workspace::owner(), folder);
  workspace::Populate_Programme_from_Times(workspace::owner());

  kxsim::Options options;
  for (int i = 0; i < kMachines; ++i) {
    kxsim::MachineOptions m;
    m.address = "127.0.0." + std::to_string(2 + i);
    options.machines.push_back(m);
  }
  kxsim::Simulator sim(options);
  if (!sim.start()) {
    std::fprintf(stderr, "cannot start the simulated machines\n");
    return 1;
  }
  for (int i = 0; i < kMachines; ++i) {
    workspace::KXmach mach;
    mach.Machine = QStringLiteral("KX%1").arg(i + 1);
    mach.IPSettings = QStringLiteral("127.0.0.%1:%2 TCP 0").arg(2 + i).arg(sim.port());
    workspace::owner().change(workspace::Aspect::kMachines,
                              [&](workspace::Workspace& w) { w.machines.KXmachs.append(mach); });
  }

  pipeline::PipelineOwner pipelineState;
  bench::QuietView view(*owner, pipelineState);
  bench::NoRasterStep noRaster;
  bench::WatchedPause pause;
  pipeline::RenderCommand render(*owner, pipelineState, view, noRaster, pause);
  pipeline::JobLanes lanes(pipelineState);
  devices::DevicesOwner deviceState;
  schedule::ScheduleOwner scheduleState;
  loads::LoadCommand command(*owner, deviceState, scheduleState, pipelineState, view, render, lanes.Parallel3, pause);
  std::fflush(stdout);
  const int console = dup(STDOUT_FILENO);
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDOUT_FILENO);
  command.prepare_raster();
  const qint64 imageSize = QFileInfo(folder + QStringLiteral("temp/temp.image")).size();
  if (view.flags.stop_flag) {
    dup2(console, STDOUT_FILENO);
    std::fprintf(stderr, "the raster step failed\n");
    return 1;
  }
  Run best8;
  Run best1;
  best8.ms = best1.ms = 1e18;
  std::vector<double> times1;
  std::vector<double> times8;
  bench::Ratios ratios;
  const int rounds = bench::rounds(kRounds);
  for (int round = 0; round < rounds; ++round) {
    // Both loads of a round one right after the other, the one first that
    // came second in the round before.
    Run one;
    Run eight;
    if (round % 2 == 0) {
      one = load_into(*owner, pipelineState, command, lanes.Parallel3, 1, showPhases);
      eight = load_into(*owner, pipelineState, command, lanes.Parallel3, kMachines, showPhases);
    } else {
      eight = load_into(*owner, pipelineState, command, lanes.Parallel3, kMachines, showPhases);
      one = load_into(*owner, pipelineState, command, lanes.Parallel3, 1, showPhases);
    }
    if (one.failed + eight.failed > 0) {
      dup2(console, STDOUT_FILENO);
      std::fprintf(stderr, "%d loads failed\n", one.failed + eight.failed);
      return 1;
    }
    times1.push_back(one.ms);
    times8.push_back(eight.ms);
    ratios.add(eight.ms / one.ms);
    if (one.ms < best1.ms) best1 = one;
    if (eight.ms < best8.ms) best8 = eight;
  }
  dup2(console, STDOUT_FILENO);
  close(quiet);
  close(console);

  std::printf("bank image: %lld bytes (%d frames of 640x360), markup and catalogue\n",
              static_cast<long long>(imageSize), kFrames);
  if (showPhases) {
    print_phases("1 machine", best1);
    print_phases("8 machines", best8);
  }
  for (int round = 0; round < rounds; ++round) {
    std::printf("round %d: 1 machine %.0f ms, %d machines %.0f ms, ratio %.3f\n", round + 1, times1[round], kMachines,
                times8[round], times8[round] / times1[round]);
  }
  std::printf("1 machine: median %.0f ms, fastest %.0f ms; waiting for lane ticks in the fastest %.0f ms = %.1f%%\n",
              bench::median(times1), best1.ms, best1.waitMs, 100.0 * best1.waitMs / best1.ms);
  std::printf(
      "%d machines, %d slots: median %.0f ms, fastest %.0f ms; waiting for lane ticks in the fastest %.0f ms "
      "over %d loads = %.1f%% of slot time\n",
      kMachines, kSlots, bench::median(times8), best8.ms, best8.waitMs, kMachines,
      100.0 * best8.waitMs / (best8.ms * kSlots));
  // Each load is a Pellam and the simulated machine's thread that answers it.
  std::printf("ratio: %s; up to %d loads at once, each a Pellam and a simulated machine's thread, on %u cores)\n",
              ratios.text(3).c_str(), kSlots, std::thread::hardware_concurrency());
  return 0;
}
