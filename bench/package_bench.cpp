// package-bench: exports a playlist package of 50 templates and 50 overlays
// (about 200 MiB of template graphics and frames) from one workspace and
// imports it into a fresh one, as the wizard does (7z through the batch
// runner, the archive listed and checked, the items deployed); then packs
// the same folders with 7z alone and unpacks them into a fresh folder. Each
// round does both, one right after the other; the last line is "ratio: X"
// (our export + import / 7z alone: the median of the rounds' ratios, with
// their lowest and highest) and the cores used. KX_BENCH_ROUNDS sets the
// number of rounds (default 5).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "bench/bench_packages.h"
#include "bench/bench_rounds.h"
#include "bench/bench_silent.h"
#include "platform/files.h"
#include "platform/process.h"
#include "setup/packages/batch_files.h"
#include "setup/packages/export_selection.h"
#include "setup/packages/export_worker.h"
#include "setup/packages/import_session.h"
#include "setup/workspace/environment.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

constexpr int kItems = 50;
constexpr int kFilesPerTemplate = 4;
constexpr int kFileBytes = 1 << 20;  // 50 x 4 x 1 MiB
constexpr int kRounds = 5;

QByteArray crlf(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) out += l.toUtf8() + "\r\n";
  return out;
}

// Graphics as templates hold them: half of each file compresses well (flat
// areas), half hardly at all (detail).
QByteArray graphic(std::mt19937& random) {
  QByteArray bytes(kFileBytes, '\0');
  for (int i = 0; i < kFileBytes / 2; ++i) bytes[i] = static_cast<char>((i / 64) % 7);
  for (int i = kFileBytes / 2; i < kFileBytes; i += 4) {
    const uint32_t v = random();
    memcpy(bytes.data() + i, &v, 4);
  }
  return bytes;
}

bool make_workspace(const workspace::StateOwner& owner) {
  const workspace::WorkspaceSettings& s = owner.state().settings;
  std::mt19937 random(36);
  QStringList event{";event", QString(), "description = all of them", "enabled = -1"};
  for (int i = 1; i <= kItems; ++i) {
    const QString t = QStringLiteral("Template %1").arg(i, 2, 10, QLatin1Char('0'));
    const QString o = QStringLiteral("Overlay %1").arg(i, 2, 10, QLatin1Char('0'));
    bool ok = bench::put(s.TemplatesFolder + t + "/programme.ini", crlf({";programme", "Program=One"}));
    ok = ok && bench::put(s.TemplatesFolder + t + "/label.psd", graphic(random));
    for (int f = 0; f + 1 < kFilesPerTemplate; ++f) {
      ok = ok && bench::put(s.TemplatesFolder + t + QStringLiteral("/frame.%1.png").arg(f, 4, 10, QLatin1Char('0')),
                            graphic(random));
    }
    ok = ok && bench::put(s.LabelsFolder + o + "/programme.ini", crlf({";programme", "Program=One"}));
    ok = ok && bench::put(s.LabelsFolder + o + "/fields.ini", crlf({";fields", "Field=TITLE"}));
    ok = ok && bench::put(s.LabelsFolder + o + "/tv_descr.ini",
                          crlf({";description", "[DATA]", "TITLE = " + o, "Template = " + t}));
    if (!ok) return false;
    event << "overlay = " + o;
  }
  workspace::scan_templates(workspace::owner());
  return bench::put(s.PlaylistsFolder + "Everything/All.KXeve", QByteArray("\xEF\xBB\xBF") + crlf(event));
}

bool export_package(workspace::StateOwner& owner, packages::PackagesOwner& packages, const QString& folder) {
  packages::ExportSelectionModel model(owner, packages);
  model.enter_step(packages::WizardStep::kPlaylist);
  model.choose_node(packages::WizardStep::kPlaylist, "Everything", 'f', false);
  owner.change(workspace::Aspect::kStartup,
               [&folder](workspace::Workspace& w) { w.startup.LastExportFolder = folder; });
  if (!model.prepare_export(packages::WizardStep::kPlaylist)) return false;
  bench::QuietWorkerView view;
  packages::ExportWorker worker(owner, packages, view);
  worker.start();
  while (worker.tick()) {
  }
  return packages.state().ExportState == packages::ExportStateCode::kFinished;
}

bool import_package(workspace::StateOwner& owner, packages::PackagesOwner& packages, const QString& package) {
  owner.change(workspace::Aspect::kStartup,
               [&package](workspace::Workspace& w) { w.startup.LastImportFile = package; });
  bench::QuietWorkerView view;
  packages::ImportSession session(owner, packages, view);
  if (!session.read_package_catalogue().ok) return false;
  session.start_import();
  while (session.tick()) {
  }
  if (packages.state().ImportState != packages::ImportStateCode::kFinished) {
    std::fprintf(stderr, "import: %s\n", qPrintable(view.result));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::PackageBenchState state("package-bench");
  if (!state.ok()) return 1;
  const QString& base = state.base;
  workspace::StateOwner& owner = state.owner;

  const QString source = base + "A/";
  bench::use_workspace(owner, source);
  if (!make_workspace(owner)) {
    std::fprintf(stderr, "package-bench: cannot write the workspace\n");
    return 1;
  }

  // Ours and 7z alone right after one another in each round, each into
  // fresh folders.
  std::vector<double> exports, imports, alones;
  bench::Ratios ratios;
  qint64 packageBytes = 0;
  const int rounds = bench::rounds(kRounds);
  for (int round = 0; round < rounds; ++round) {
    const QString r = QString::number(round);
    std::optional<bench::SilentOutput> silent;
    silent.emplace();
    bench::use_workspace(owner, source);
    QDir().mkpath(base + "out" + r);
    QElapsedTimer clock;
    clock.start();
    packages::PackagesOwner packages;
    if (!export_package(owner, packages, base + "out" + r + "/")) {
      silent.reset();
      std::fprintf(stderr, "package-bench: the export failed\n");
      return 1;
    }
    const qint64 ex = clock.elapsed();
    const QString package = base + "out" + r + "/Everything.peot.zeb";
    bench::use_workspace(owner, base + "B" + r + "/");
    clock.restart();
    if (!import_package(owner, packages, package)) {
      silent.reset();
      std::fprintf(stderr, "package-bench: the import failed\n");
      return 1;
    }
    const qint64 im = clock.elapsed();
    if (!QFile::exists(owner.state().settings.TemplatesFolder + "Template 50/frame.0002.png")) return 1;
    packageBytes = QFileInfo(package).size();

    // 7z alone: the same folders packed from the workspace, unpacked afresh.
    const QString alone = base + "alone" + r + ".zip";
    clock.restart();
    if (!bench::run_7z(state.sevenZip, {"a", "-tzip", alone, "_Templates_", "001/LABELS", "001/PLAYLISTS"}, source))
      return 1;
    QDir().mkpath(base + "C" + r);
    if (!bench::run_7z(state.sevenZip, {"x", alone, "-o" + base + "C" + r, "-y"}, base)) return 1;
    const qint64 al = clock.elapsed();
    silent.reset();
    std::printf("round %d: export %lld ms, import %lld ms, 7z alone %lld ms, ratio %.3f\n", round + 1,
                static_cast<long long>(ex), static_cast<long long>(im), static_cast<long long>(al),
                al > 0 ? double(ex + im) / double(al) : 0.0);
    exports.push_back(static_cast<double>(ex));
    imports.push_back(static_cast<double>(im));
    alones.push_back(static_cast<double>(al));
    if (al > 0) ratios.add(double(ex + im) / double(al));
    for (const QString& folder : {"out" + r, "B" + r, "C" + r}) QDir(base + folder).removeRecursively();
    QFile::remove(alone);
  }

  std::printf("package: %lld bytes\n", static_cast<long long>(packageBytes));
  std::printf("export: median %.0f ms\nimport: median %.0f ms\n7z alone (pack + unpack): median %.0f ms\n",
              bench::median(exports), bench::median(imports), bench::median(alones));
  // 7z packs and unpacks on every core it finds, ours as alone; the rest of
  // ours runs on one.
  std::printf("ratio: %s; 7z on up to %u cores on both sides, the rest of ours on 1)\n", ratios.text(3).c_str(),
              std::thread::hardware_concurrency());
  return 0;
}
