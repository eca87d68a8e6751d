// tree-bench: fills the main window's workspace tree (the overlay scan, the
// tree control's nodes, the empty-folder sweep, the root opened) from a
// labels folder of 200 overlays in 20 folders and of 2000 overlays in 200
// folders, each overlay with its usual files and "temp" folder, and lists
// the same folders with a bare recursive directory walk. Prints both times
// for both sizes and how the fill grows; the last line is "ratio: X" (tree
// fill / bare walk at 2000 overlays).

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/workspace/messages.h"
#include "setup/program/program.h"
#include "setup/program/program_services.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/support/fake_services.h"
#include "tests/support/current_owner.h"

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

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Times {
  double fill = 0;
  double walk = 0;
  int nodes = 0;
};

Times measure(mainwindow::frmMAIN& window, int folders) {
  QTemporaryDir dir;
  const QString labels = dir.path() + QStringLiteral("/LABELS/");
  Times t;
  if (!dir.isValid() || !make_labels(labels, folders)) {
    std::printf("cannot write the labels folder\n");
    return t;
  }
  workspace::owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
    w.settings.LabelsFolder = labels;
  });
  std::vector<double> fills;
  std::vector<double> walks;
  int entries = 0;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer clock;
    clock.start();
    mainwindow::tree_part(window)->fill_tree(QString());
    fills.push_back(clock.nsecsElapsed() / 1e6);
    clock.restart();
    entries = bare_walk(labels);
    walks.push_back(clock.nsecsElapsed() / 1e6);
  }
  int nodes = 0;
  for (QTreeWidgetItemIterator it(mainwindow::tree_part(window)->TreeView1); *it; ++it) ++nodes;
  t.fill = median(fills);
  t.walk = median(walks);
  t.nodes = nodes;
  std::printf("%5d overlays in %3d folders: %6d nodes, %6d entries; tree fill %8.2f ms, bare walk %8.2f ms\n",
              folders * kOverlaysPerFolder, folders, nodes, entries, t.fill, t.walk);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The program's services and its render, no box shown.
  testsupport::FakeServices boxes;
  program::ProgramServices services(boxes, program::end_process_at_once);
  testsupport::CurrentStateOwner owner(workspace::systemEnvironment(), services);
  program::ProgramRender render(owner);
  workspace::load_default_MSG(owner);
  mainwindow::frmMAIN window(owner, render);
  window.set_parts(program::make_main_parts(window));

  const Times small = measure(window, 20);
  const Times large = measure(window, 200);
  if (small.fill <= 0 || large.walk <= 0) return 1;
  std::printf("growth from 200 to 2000 overlays: tree fill x%.2f, bare walk x%.2f (linear: x10)\n",
              large.fill / small.fill, large.walk / small.walk);
  std::printf("ratio: %.2f\n", large.fill / large.walk);
  return 0;
}
