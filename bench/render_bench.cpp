// render-bench: renders a 1920x1080 template with 20 pixel layers and three
// type layers with field tokens over 30 frames in which layers move and fade
// (KX-Pictor as a child process), then
// does the floor of the same work: one ImageMagick decode of the file and 30
// PNG writes of a 1920x1080 RGBA frame, one after the other. KX-Pictor makes
// its frames on the machine's cores (KX_THREADS sets how many). Each round
// times both, one right after the other; the last line is "ratio: X"
// (render time / floor: the median of the rounds' ratios, with their lowest
// and highest) and the cores each side used. KX_BENCH_ROUNDS sets the
// number of rounds (default 5).

#include <Magick++.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "bench/bench_machine.h"
#include "bench/bench_rounds.h"
#include "bench/bench_template.h"
#include "common/entangle.h"
#include "pictor/png_encoder.h"
#include "pictor/raster.h"
#include "platform/work_pool.h"
#include "setup/workspace/overlay_work_folder.h"
#include "tools/psdwriter/psd_blocks.h"

namespace {

constexpr int kRounds = 5;

psdwriter::Document renderTemplate() {
  constexpr int kFrames = 30;
  psdwriter::Document doc = bench::animated_canvas(kFrames);
  bench::add_moving_layers(doc, 20, kFrames);
  // Three type layers filled from the descriptor's fields.
  const std::u16string texts[] = {u"{TITLE}", u"{NAME} - {ROLE}", u"Price: {PRICE}"};
  for (int t = 0; t < 3; ++t) doc.layers.push_back(bench::field_text_layer(t, texts[t], 700 + t * 100));
  return doc;
}

bool write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// One run of KX-Pictor over the overlay's template; its time in ms, -1 when
// it failed.
double render_once(const QString& overlay) {
  for (const QString& frame : QDir(overlay).entryList({"bench.*.png"})) QFile::remove(overlay + "/" + frame);
  QElapsedTimer timer;
  timer.start();
  QProcess pictor;
  pictor.setWorkingDirectory(overlay);
  pictor.start(QCoreApplication::applicationDirPath() + "/KX-Pictor", {"/c", workspace::kPictorOptionsFile});
  if (!pictor.waitForFinished(600000) || pictor.exitCode() != 0 || !QFile::exists(overlay + "/bench.0029.png"))
    return -1;
  return static_cast<double>(timer.elapsed());
}

// The floor: one decode of the file and 30 PNG writes of the first frame,
// one after the other, by the fastest encoder we have; its time in ms.
double floor_once(const QString& psd, const QString& overlay, const QDir& dir) {
  QElapsedTimer timer;
  timer.start();
  QFile file(psd);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  std::vector<Magick::Image> images;
  Magick::readImages(&images, Magick::Blob(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  const Magick::Image first(overlay.toStdString() + "/bench.0000.png");
  Magick::Image frame = pictor::make_canvas(static_cast<int>(first.columns()), static_cast<int>(first.rows()));
  frame.composite(first, 0, 0, MagickCore::CopyCompositeOp);
  for (int i = 0; i < 30; ++i) {
    const std::optional<std::string> own = pictor::encode_canvas_png32(frame);
    const std::string png = own ? *own : pictor::encode_png32(frame);
    write_file(dir.filePath(QString("floor.%1.png").arg(i)), QByteArray(png.data(), static_cast<int>(png.size())));
  }
  return static_cast<double>(timer.elapsed());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Magick::InitializeMagick(argv[0]);
  // render-bench [FOLDER]: the work folder is kept when given.
  QTemporaryDir temporary;
  const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
  const QString overlay = dir.filePath("overlay");
  const QString templates = dir.filePath("templates");
  QDir().mkpath(overlay);
  QDir().mkpath(templates + "/bench");
  const QString psd = templates + "/bench/bench.psd";
  if (!psdwriter::write_psd_file(renderTemplate(), QFile::encodeName(psd).toStdString()) ||
      !write_file(overlay + "/tv_descr.ini",
                  "[DATA]\r\nTemplate = bench\r\nTITLE = Evening news\r\nNAME = Ada Lovelace\r\n"
                  "ROLE = Analyst\r\nPRICE = 12.50\r\n") ||
      !write_file(overlay + "/" + workspace::kPictorOptionsFile,
                  QByteArray::fromStdString(entangle::scramble_bytes("/a /f:. /t:" + templates.toStdString() + "/")))) {
    std::cerr << "cannot write the benchmark's files\n";
    return 1;
  }

  bench::print_machine();
  const int threads = platform::machine_threads();
  // KX-Pictor and the floor right after one another in each round.
  std::vector<double> renders;
  std::vector<double> floors;
  bench::Ratios ratios;
  const int rounds = bench::rounds(kRounds);
  for (int round = 0; round < rounds; ++round) {
    const double r = render_once(overlay);
    if (r < 0) {
      std::cerr << "the render failed\n";
      return 1;
    }
    const double f = floor_once(psd, overlay, dir);
    std::printf("round %d: render %.0f ms, floor %.0f ms, ratio %.2f\n", round + 1, r, f, r / f);
    renders.push_back(r);
    floors.push_back(f);
    ratios.add(r / f);
  }

  std::printf("render: median %.0f ms (1920x1080, 20 pixel layers, 3 type layers, 30 frames; %d threads)\n",
              bench::median(renders), threads);
  std::printf("floor: median %.0f ms (one decode, 30 PNG writes one after the other)\n", bench::median(floors));
  std::printf("ratio: %s; KX-Pictor on %d cores, the floor on 1)\n", ratios.text(2).c_str(), threads);
  return 0;
}
