// render-command-bench: renders one overlay (1920x1080, 10 pixel layers, 2
// type layers filled from fields, 25 frames) through ZEB-Setup's render
// command (batch runner, KX-Pictor, the batch's post-processing, the state
// file waits) and, in the same run, KX-Pictor alone on the same descriptor;
// then times the freshness checks of the rendered overlay (render_needed and
// render_outdated). Each round runs both renders, one right after the other,
// in turns which goes first; the last line is "ratio: X" (render command /
// KX-Pictor: the median of the rounds' ratios, with their lowest and
// highest). Beside it stands the same ratio of processor time (this process
// and the programs it ran), which other work on the machine moves less.
// KX_BENCH_ROUNDS sets the number of rounds (default 9).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_cpu.h"
#include "bench/bench_rounds.h"
#include "bench/bench_template.h"
#include "bench/bench_workspace.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "setup/pipeline/descriptor.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/render_batch.h"
#include "setup/pipeline/render_command.h"
#include "setup/pipeline/state_wait.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/overlay_work_folder.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"
#include "tests/support/current_owner.h"
#include "tools/psdwriter/psd_blocks.h"

namespace {

constexpr int kFrames = 25;
constexpr int kRounds = 9;

psdwriter::Document bench_template() {
  psdwriter::Document doc = bench::animated_canvas(kFrames);
  bench::add_moving_layers(doc, 10, kFrames);
  const std::u16string texts[] = {u"{TITLE}", u"{NAME} - {ROLE}"};
  for (int t = 0; t < 2; ++t) doc.layers.push_back(bench::field_text_layer(t, texts[t], 800 + t * 100));
  return doc;
}

void field(const QString& key, const QString& value) {
  workspace::OverlayField f;
  f.Field = key;
  f.Texts.append(value);
  f.Count = 1;
  workspace::owner().change(workspace::Aspect::kFields,
                            [&](workspace::Workspace& w) { w.fields.OverlayFields.append(f); });
}

bool write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

double run_pictor_alone(const QString& folder) {
  QElapsedTimer timer;
  timer.start();
  QProcess pictor;
  pictor.setWorkingDirectory(folder);
  pictor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  pictor.setStandardOutputFile(QProcess::nullDevice());
  pictor.start(workspace::owner().state().env.programFolder + QStringLiteral("KX-Pictor"),
               {"/c", workspace::kPictorOptionsFile});
  if (!pictor.waitForFinished(600000) || !QFile::exists(folder + QStringLiteral("bench.0024.png"))) return -1;
  return static_cast<double>(timer.elapsed());
}

// The processor time of this process and of the programs it ran and waited
// for, in milliseconds.
double cpu_ms() { return 1000.0 * (bench::cpu_seconds(RUSAGE_SELF) + bench::cpu_seconds(RUSAGE_CHILDREN)); }

// The same once the render command's batch runner has been reaped: the
// command returns on the end state the batch writes just before it ends, so
// the batch's processor time (and that of KX-Pictor, which it waited for) is
// counted only a moment later. Waits, outside the timed interval, until the
// figure has not moved for 100 ms (at most 2 s).
double settled_cpu_ms() {
  constexpr int kLookMs = 25;
  constexpr int kStillLooks = 4;
  double last = cpu_ms();
  int still = 0;
  for (int look = 0; look < 2000 / kLookMs && still < kStillLooks; ++look) {
    pipeline::pause_with_events(kLookMs);
    const double now = cpu_ms();
    still = now == last ? still + 1 : 0;
    last = now;
  }
  return last;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir temporary;
  const std::unique_ptr<workspace::StateOwner> owner = bench::set_up_workspace(temporary.path());
  const workspace::WorkspaceSettings& s = workspace::owner().state().settings;
  const QString templ = s.TemplatesFolder + QStringLiteral("bench/");
  const QString folder = s.LabelsFolder + QStringLiteral("bench overlay/");
  const QString alone = s.LabelsFolder + QStringLiteral("pictor alone/");
  for (const QString& f : {templ, folder, alone}) QDir().mkpath(f);
  pipeline::PipelineOwner pipelineState;
  if (!psdwriter::write_psd_file(bench_template(),
                                 QFile::encodeName(templ + QStringLiteral("bench.psd")).toStdString()) ||
      !write_file(templ + QStringLiteral("programme.ini"), "Program=Bench\r\nFile=bench.times\r\n")) {
    std::fprintf(stderr, "cannot write the benchmark's template\n");
    return 1;
  }
  pipeline::run_Typeready(owner->env(), s.RootFolder);
  workspace::scan_templates(*owner);
  field(QStringLiteral("TITLE"), QStringLiteral("Evening news"));
  field(QStringLiteral("NAME"), QStringLiteral("Ada Lovelace"));
  field(QStringLiteral("ROLE"), QStringLiteral("Analyst"));
  owner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.OverlayName = QStringLiteral("bench overlay");
    w.overlay.OverlayFolder = folder;
  });
  workspace::set_current_template(*owner, QStringLiteral("bench"));
  if (!pipeline::save_overlay_settings(*owner, pipelineState).ok()) {
    std::fprintf(stderr, "cannot save the benchmark's overlay settings\n");
    return 1;
  }
  workspace::Discover_Template(workspace::owner());

  // KX-Pictor alone: the same descriptor and options in a folder of its own.
  QFile::remove(alone + QStringLiteral("tv_descr.ini"));
  if (!QFile::copy(folder + QStringLiteral("tv_descr.ini"), alone + QStringLiteral("tv_descr.ini")) ||
      !pipeline::write_pictor_bin(alone, pipeline::pictor_options(owner->state().settings, false, s.TemplatesFolder))) {
    std::fprintf(stderr, "cannot write the files of KX-Pictor alone\n");
    return 1;
  }

  bench::QuietView view(*owner, pipelineState);
  bench::NoRasterStep noRaster;
  bench::WatchedPause pause;
  pipeline::RenderCommand command(*owner, pipelineState, view, noRaster, pause);
  // The children's console output would run into the figures.
  std::fflush(stdout);
  const int console = dup(STDOUT_FILENO);
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDOUT_FILENO);
  std::vector<double> commands;
  std::vector<double> alones;
  std::vector<double> commandCpus;
  std::vector<double> aloneCpus;
  bench::Ratios ratios;
  bench::Ratios cpuRatios;
  const int rounds = bench::rounds(kRounds);
  for (int round = 0; round < rounds; ++round) {
    double a = 0;
    double aCpu = 0;
    const auto alone_run = [&] {
      const double cpu = cpu_ms();
      a = run_pictor_alone(alone);
      aCpu = cpu_ms() - cpu;
    };
    if (round % 2 == 0) alone_run();
    const double rCpuStart = cpu_ms();
    QElapsedTimer timer;
    timer.start();
    const pipeline::RenderOutcome outcome = command.run();
    const double r = static_cast<double>(timer.elapsed());
    const double rCpu = settled_cpu_ms() - rCpuStart;
    if (round % 2 == 1) alone_run();
    if (a < 0 || outcome != pipeline::RenderOutcome::kRendered ||
        !QFile::exists(folder + QStringLiteral("bench.0024.png"))) {
      dup2(console, STDOUT_FILENO);
      std::fprintf(stderr, "the render failed (outcome %d)\n", static_cast<int>(outcome));
      return 1;
    }
    commands.push_back(r);
    alones.push_back(a);
    ratios.add(r / a);
    commandCpus.push_back(rCpu);
    aloneCpus.push_back(aCpu);
    if (aCpu > 0) cpuRatios.add(rCpu / aCpu);
  }

  dup2(console, STDOUT_FILENO);
  close(quiet);
  close(console);

  // The freshness checks of a load right after the render.
  QElapsedTimer timer;
  timer.start();
  constexpr int kChecks = 20;
  int32_t needed = 0;
  int32_t outdated = 0;
  for (int i = 0; i < kChecks; ++i) {
    workspace::restore_programme_ini(workspace::owner(), folder);
    workspace::Populate_Programme_from_Times(workspace::owner());
    needed = workspace::render_needed(workspace::owner().state());
    outdated = pipeline::render_outdated(folder);
  }
  const double freshness = static_cast<double>(timer.nsecsElapsed()) / 1e6 / kChecks;
  if (needed != workspace::kRenderNotNeeded) {
    std::fprintf(stderr, "the rendered overlay is not current (reason %d)\n", needed);
    return 1;
  }

  for (int round = 0; round < rounds; ++round) {
    std::printf(
        "round %d: render command %.0f ms, KX-Pictor alone %.0f ms, ratio %.3f; processor time %.0f and %.0f ms\n",
        round + 1, commands[round], alones[round], commands[round] / alones[round], commandCpus[round],
        aloneCpus[round]);
  }
  const double command_ms = bench::median(commands);
  std::printf("render command: median %.0f ms (1920x1080, 10 pixel layers, 2 type layers, 25 frames, pngquant off)\n",
              command_ms);
  std::printf("KX-Pictor alone: median %.0f ms\n", bench::median(alones));
  std::printf("processor time: render command median %.0f ms, KX-Pictor alone %.0f ms; their ratio %s)\n",
              bench::median(commandCpus), bench::median(aloneCpus), cpuRatios.text(3).c_str());
  std::printf("freshness check: %.2f ms = %.3f%% of the render (render_needed %d, render_outdated %d)\n", freshness,
              100.0 * freshness / command_ms, needed, outdated);
  std::printf("ratio: %s)\n", ratios.text(3).c_str());
  return 0;
}
