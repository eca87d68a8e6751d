// import-bench: imports playlist packages of 1,000 to 16,000 overlays (each
// with its programme and description naming the package's one template;
// one event names them all) into fresh workspaces, as the wizard does (the
// catalogue read and checked, 7z through the batch runner, the references
// rewritten, the items deployed), and prints the time per item of each
// size and of each stage. The sizes between are imported once; the
// smallest and the largest right after one another in each round, taking
// turns which goes first. The last line is "ratio: X": the time per item of
// the largest package over that of the smallest (1 for an import whose time
// grows as its items do), the median of the rounds' ratios with their lowest
// and highest. KX_BENCH_ROUNDS sets the number of rounds (default 5).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "bench/bench_packages.h"
#include "bench/bench_rounds.h"
#include "bench/bench_silent.h"
#include "platform/files.h"
#include "platform/process.h"
#include "setup/packages/batch_files.h"
#include "setup/packages/import_session.h"
#include "setup/packages/package_layout.h"
#include "setup/workspace/environment.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

constexpr int kSizes[] = {1000, 2000, 4000, 8000, 16000};
constexpr int kSmallest = kSizes[0];
constexpr int kLargest = kSizes[sizeof kSizes / sizeof kSizes[0] - 1];
constexpr int kRounds = 5;

QString overlay_name(int n) { return QStringLiteral("Overlay %1").arg(n, 5, 10, QLatin1Char('0')); }

// The unpacked form of a package of `items` overlays, zipped by 7z.
bool make_package(const QString& sevenZip, const QString& folder, int items, const QString& package) {
  QByteArray catalogue = "Tolsey ZEB Setup exported data catalogue\r\n\r\nPlaylist=1,Everything\r\n";
  QByteArray event = "\xEF\xBB\xBF;event\r\n\r\ndescription = all of them\r\nenabled = -1\r\n";
  for (int n = 1; n <= items; ++n) {
    const QString name = overlay_name(n);
    const QString item = folder + QStringLiteral("overlays/%1/").arg(n);
    if (!bench::put(item + "programme.ini", "Program=One\r\nFile=label.times\r\n") ||
        !bench::put(item + "tv_descr.ini", "[DATA]\r\nTITLE = " + name.toUtf8() + "\r\nTemplate = T\r\n")) {
      return false;
    }
    catalogue += "Overlay=" + QByteArray::number(n) + ",0," + name.toUtf8() + "\r\n";
    event += "overlay = " + name.toUtf8() + "\r\n";
  }
  catalogue += "Template=1,T\r\n";
  if (!bench::put(folder + "templates/1/programme.ini", "Program=One\r\n") ||
      !bench::put(folder + "playlists/1/All.KXeve", event) ||
      !bench::put(folder + packages::kCatalogueFile, catalogue)) {
    return false;
  }
  return bench::run_7z(sevenZip,
                       {"a", "-tzip", "-mx=1", package, QString::fromLatin1(packages::kCatalogueFile), "overlays",
                        "templates", "playlists"},
                       folder);
}

struct Timing {
  qint64 read = 0, unpack = 0, deploy = 0;
  qint64 total() const { return read + unpack + deploy; }
};

bool import_package(workspace::StateOwner& owner, packages::PackagesOwner& packages, const QString& package,
                    Timing& t) {
  owner.change(workspace::Aspect::kStartup,
               [&package](workspace::Workspace& w) { w.startup.LastImportFile = package; });
  bench::QuietWorkerView view;
  packages::ImportSession session(owner, packages, view);
  QElapsedTimer clock;
  clock.start();
  if (!session.read_package_catalogue().ok) return false;
  t.read = clock.restart();
  session.start_import();
  session.tick();
  t.unpack = clock.restart();
  while (session.tick()) {
  }
  t.deploy = clock.elapsed();
  if (packages.state().ImportState != packages::ImportStateCode::kFinished) {
    std::fprintf(stderr, "import: %s\n", qPrintable(view.result));
    return false;
  }
  return view.progressShown > 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::PackageBenchState state("import-bench");
  if (!state.ok()) return 1;
  const QString& base = state.base;
  workspace::StateOwner& owner = state.owner;
  packages::PackagesOwner packageState;
  const auto package_of = [&base](int items) { return base + QStringLiteral("p%1.peot.zeb").arg(items); };
  for (const int items : kSizes) {
    const QString source = base + QStringLiteral("src%1/").arg(items);
    bool made = false;
    {
      const bench::SilentOutput silent;
      made = make_package(state.sevenZip, source, items, package_of(items));
    }
    QDir(source).removeRecursively();
    if (!made) {
      std::fprintf(stderr, "import-bench: cannot make the package of %d items\n", items);
      return 1;
    }
  }

  // One import into a fresh workspace; false when it failed.
  int imports = 0;
  const auto import_once = [&](int items, Timing& t) {
    const QString root = base + QStringLiteral("w%1/").arg(++imports);
    bench::use_workspace(owner, root);
    bool imported = false;
    {
      const bench::SilentOutput silent;  // 7z's lines, passed on by the batch runner
      imported = import_package(owner, packageState, package_of(items), t);
    }
    QDir(root).removeRecursively();
    if (!imported) std::fprintf(stderr, "import-bench: the import of %d items failed\n", items);
    return imported;
  };
  std::map<int, std::vector<Timing>> timings;
  bench::Ratios ratios;
  const int rounds = bench::rounds(kRounds);
  for (int round = 0; round < rounds; ++round) {
    const int order[2] = {round % 2 == 0 ? kSmallest : kLargest, round % 2 == 0 ? kLargest : kSmallest};
    for (const int items : order) {
      if (!import_once(items, timings[items].emplace_back())) return 1;
    }
    const double small = double(timings[kSmallest].back().total()) / kSmallest;
    const double large = double(timings[kLargest].back().total()) / kLargest;
    std::printf("round %d: %.3f ms an item of %d, %.3f of %d, ratio %.3f\n", round + 1, small, kSmallest, large,
                kLargest, small > 0 ? large / small : 0.0);
    std::fflush(stdout);
    if (small > 0) ratios.add(large / small);
  }
  for (const int items : kSizes) {
    if (timings[items].empty() && !import_once(items, timings[items].emplace_back())) return 1;
  }
  for (const int items : kSizes) {
    // The import of the median time and its stages.
    std::vector<Timing> ts = timings[items];
    std::sort(ts.begin(), ts.end(), [](const Timing& a, const Timing& b) { return a.total() < b.total(); });
    const Timing& t = ts[ts.size() / 2];
    std::printf("%5d items: %6lld ms (%.3f ms an item; catalogue %lld, unpacking %lld, deploying %lld ms%s)\n", items,
                static_cast<long long>(t.total()), double(t.total()) / items, static_cast<long long>(t.read),
                static_cast<long long>(t.unpack), static_cast<long long>(t.deploy),
                ts.size() > 1 ? "; the median import" : "");
  }
  std::printf("ratio: %s; time per item of %d items over that of %d)\n", ratios.text(3).c_str(), kLargest, kSmallest);
  return 0;
}
