// tree-bench: fills the main window's workspace tree (the overlay scan, the
// tree control's nodes, the empty-folder sweep, the root opened) from a
// labels folder of 200 overlays in 20 folders and of 2000 overlays in 200
// folders, each overlay with its usual files and "temp" folder, and lists
// the same folders with a bare recursive directory walk, five times each,
// counting the processor time of each (the work of one thread that waits for
// nothing: the folders lie in the file cache after the first run). Prints
// both for both sizes, with the time that passed, and how the fill grows;
// the last line is "ratio: X" (tree fill / bare walk at 2000 overlays: the
// median of the five runs' ratios, with their lowest and highest).
// KX_BENCH_ROUNDS sets the number of runs (default 5).

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_cpu.h"
#include "bench/bench_rounds.h"
#include "platform/files.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/program/program.h"
#include "setup/program/program_services.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

constexpr int kOverlaysPerFolder = 10;
constexpr int kRuns = 5;

bool put(const QString& path, const QByteArray& bytes) { return platform::write_file_replacing(path, bytes) == 0; }

// Folders Group<g>/Set<s> (ten sets per group) of ten overlays each.
bool make_labels(const QString& labels, int folders) {
  for (int f = 0; f < folders; ++f) {
    const QString folder = labels + QStringLiteral("Group %1/Set %2/").arg(f / 10).arg(f % 10);
    for (int o = 0; o < kOverlaysPerFolder; ++o) {
      const QString overlay = folder + QStringLiteral("Overlay %1/").arg(o);
      if (!QDir().mkpath(overlay + QStringLiteral("temp"))) return false;
      for (const char* name : {"programme.ini", "fields.ini", "tv_descr.ini", "bind.ini", "label.times",
                               "label.0000.png", "label.0001.png", "temp/temp.bank", "temp/temp.markup"}) {
        if (!put(overlay + QLatin1String(name), QByteArray("; benchmark\r\n"))) return false;
      }
    }
  }
  return true;
}

// Every entry below the folder, as a plain recursive listing finds it.
int bare_walk(const QString& labels) {
  int entries = 0;
  QDirIterator it(labels, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++entries;
  }
  return entries;
}

struct Times {
  double fill = 0;  // processor time, ms (medians)
  double walk = 0;
  bench::Ratios ratios;  // fill / walk of each run
  int nodes = 0;
};

double thread_cpu_ms() { return 1000.0 * bench::cpu_seconds(RUSAGE_THREAD); }

Times measure(mainwindow::frmMAIN& window, int folders) {
  QTemporaryDir dir;
  const QString labels = dir.path() + QStringLiteral("/LABELS/");
  Times t;
  if (!dir.isValid() || !make_labels(labels, folders)) {
    std::printf("cannot write the labels folder\n");
    return t;
  }
  workspace::owner().change(workspace::Aspect::kSettings,
                            [&](workspace::Workspace& w) { w.settings.LabelsFolder = labels; });
  std::vector<double> fills;
  std::vector<double> walks;
  std::vector<double> fillWalls;
  std::vector<double> walkWalls;
  int entries = 0;
  const int runs = bench::rounds(kRuns);
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    double cpu = thread_cpu_ms();
    mainwindow::tree_part(window)->fill_tree(QString());
    const double fill = thread_cpu_ms() - cpu;
    fillWalls.push_back(clock.nsecsElapsed() / 1e6);
    clock.restart();
    cpu = thread_cpu_ms();
    entries = bare_walk(labels);
    const double walk = thread_cpu_ms() - cpu;
    walkWalls.push_back(clock.nsecsElapsed() / 1e6);
    fills.push_back(fill);
    walks.push_back(walk);
    if (walk > 0) t.ratios.add(fill / walk);
  }
  int nodes = 0;
  for (QTreeWidgetItemIterator it(mainwindow::tree_part(window)->TreeView1); *it; ++it) ++nodes;
  t.fill = bench::median(fills);
  t.walk = bench::median(walks);
  t.nodes = nodes;
  std::printf(
      "%5d overlays in %3d folders: %6d nodes, %6d entries; processor time of the tree fill %8.2f ms, of the "
      "bare walk %8.2f ms (passed: %.2f and %.2f ms)\n",
      folders * kOverlaysPerFolder, folders, nodes, entries, t.fill, t.walk, bench::median(fillWalls),
      bench::median(walkWalls));
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The program's services and its render, no box shown.
  testsupport::FakeServices boxes;
  program::ProgramServices services(boxes, program::end_process_at_once);
  testsupport::CurrentStateOwner owner(workspace::system_environment(), services);
  program::ProgramRender render(owner);
  workspace::load_default_MSG(owner);
  program::SubsystemStates states;
  mainwindow::frmMAIN window(owner, states.main, render);
  window.set_parts(program::make_main_parts(window, states));

  const Times small = measure(window, 20);
  const Times large = measure(window, 200);
  if (small.fill <= 0 || large.walk <= 0) return 1;
  std::printf("growth from 200 to 2000 overlays: tree fill x%.2f, bare walk x%.2f (linear: x10)\n",
              large.fill / small.fill, large.walk / small.walk);
  std::printf("ratio: %s)\n", large.ratios.text(2).c_str());
  return 0;
}
