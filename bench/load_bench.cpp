// load-bench: loads one rendered overlay (12 frames of 640x360, two
// programmes) through ZEB-Setup's load phase (lane 3, the batch runner,
// Pellam) into 8 simulated machines on 127.0.0.2 to 127.0.0.9 with 4 slots,
// and, in the same run, into one machine. Each load runs three times,
// alternating; the fastest run of each counts. Reports the share of the time
// the loads spent waiting for the lane's ticks (from a load's end state to
// the tick that took it). The last line is "ratio: X" (8 machines / 1) with
// the cores used.

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include "bench/bench_workspace.h"
#include "common/processes.h"
#include "platform/names.h"
#include "setup/pipeline/bank_markup.h"
#include "setup/loads/job_chain.h"
#include "setup/loads/load_command.h"
#include "setup/pipeline/raster_files.h"
#include "setup/pipeline/state_wait.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/programme_file.h"
#include "tests/support/state_access.h"
#include "tools/kx-sim/simulator.h"

namespace {

constexpr int kFrames = 12;
constexpr int kMachines = 8;
constexpr int kSlots = 4;
constexpr int kRounds = 3;

bool write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A rendered overlay: frames, their times file and two programmes.
bool rendered_overlay(const QString& folder) {
  for (int n = 0; n < kFrames; ++n) {
    QImage frame(640, 360, QImage::Format_ARGB32);
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) frame.setPixel(x, y, qRgba((x + n * 7) % 256, y % 256, (x * y) % 256, 255));
    }
    if (!frame.save(folder + QStringLiteral("bench.%1.png").arg(n, 4, 10, QLatin1Char('0')))) return false;
  }
  QByteArray times = "640 360\r\n";
  for (int n = 0; n < kFrames; ++n) times += "40\r\n";
  return write_file(folder + QStringLiteral("bench.times"), times) &&
         write_file(folder + QStringLiteral("programme.ini"),
                   "Program=One\r\nProgramID=1\r\nFile=bench.times\r\nProgram=Two\r\nProgramID=2\r\nFile=bench.times\r\n");
}

struct Run {
  double ms = 0;
  double waitMs = 0;  // summed over the loads: from the end state to the tick that took it
  int failed = 0;
};

Run load_into(pipeline::LoadCommand& command, bench::WatchedPause& pause, pipeline::JobLaneRunner& lane, int machines) {
  workspace::MachinesState& m = workspace::workspace().machines;
  m.BoundMachines.clear();
  for (int i = 1; i <= machines; ++i) m.BoundMachines.append(i);
  const QString temp = workspace::overlay().OverlayFolder + QStringLiteral("temp/");
  std::map<int, QDateTime> taken;
  Run run;
  QElapsedTimer timer;
  timer.start();
  pause.look = [&] {
    const common::List<workspace::LaneTask>& queue = lane.state().TaskQueue;
    for (int i = 1; i <= queue.count(); ++i) {
      if (queue[i].Status == workspace::kTaskEnded && taken.count(i) == 0) taken[i] = QDateTime::currentDateTime();
    }
  };
  command.queue_loads(false);
  std::map<int, QString> prefixes;
  for (int i = 1; i <= lane.state().TaskQueue.count(); ++i) prefixes[i] = lane.state().TaskQueue[i].StatePrefix;
  command.run_loads(kSlots, pipeline::kLaneTaskBudget);
  pause.look = nullptr;
  run.ms = static_cast<double>(timer.elapsed());
  for (const auto& [i, prefix] : prefixes) {
    const QStringList ends = platform::list_folder(temp, prefix + QStringLiteral(".end.state"));
    if (ends.isEmpty()) {
      ++run.failed;
      continue;
    }
    if (!pipeline::read_state_log(temp + ends.first()).codes.isEmpty()) ++run.failed;
    const QDateTime ended = QFileInfo(temp + ends.first()).lastModified();
    if (taken.count(i) != 0) run.waitMs += std::max<qint64>(0, ended.msecsTo(taken[i]));
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir temporary;
  const std::unique_ptr<workspace::StateOwner> owner = bench::set_up_workspace(temporary.path());
  const QString folder = workspace::settings().LabelsFolder + QStringLiteral("bench overlay/");
  QDir().mkpath(folder);
  if (!rendered_overlay(folder)) {
    std::fprintf(stderr, "cannot write the rendered overlay\n");
    return 1;
  }
  workspace::CurrentOverlay& o = workspace::overlay();
  o.OverlayName = QStringLiteral("bench overlay");
  o.OverlayFolder = folder;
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
    workspace::workspace().machines.KXmachs.append(mach);
  }

  bench::QuietView view(*owner);
  bench::NoRasterStep noRaster;
  bench::WatchedPause pause;
  pipeline::RenderCommand render(*owner, view, noRaster, pause);
  pipeline::JobLanes lanes(*owner);
  pipeline::LoadCommand command(*owner, view, render, lanes.Parallel3, pause);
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
  for (int round = 0; round < kRounds; ++round) {
    const Run one = load_into(command, pause, lanes.Parallel3, 1);
    const Run eight = load_into(command, pause, lanes.Parallel3, kMachines);
    if (one.failed + eight.failed > 0) {
      dup2(console, STDOUT_FILENO);
      std::fprintf(stderr, "%d loads failed\n", one.failed + eight.failed);
      return 1;
    }
    if (one.ms < best1.ms) best1 = one;
    if (eight.ms < best8.ms) best8 = eight;
  }
  dup2(console, STDOUT_FILENO);
  close(quiet);
  close(console);

  std::printf("bank image: %lld bytes (%d frames of 640x360), markup and catalogue\n",
              static_cast<long long>(imageSize), kFrames);
  std::printf("1 machine: %.0f ms; waiting for lane ticks %.0f ms = %.1f%%\n", best1.ms, best1.waitMs,
              100.0 * best1.waitMs / best1.ms);
  std::printf("%d machines, %d slots: %.0f ms; waiting for lane ticks %.0f ms over %d loads = %.1f%% of slot time\n",
              kMachines, kSlots, best8.ms, best8.waitMs, kMachines, 100.0 * best8.waitMs / (best8.ms * kSlots));
  // Each load is a Pellam and the simulated machine's thread that answers it.
  std::printf("ratio: %.3f (up to %d loads at once, each a Pellam and a simulated machine's thread, on %u cores)\n",
              best8.ms / best1.ms, kSlots, std::thread::hardware_concurrency());
  return 0;
}
