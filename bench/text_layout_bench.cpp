// text-layout-bench: lays out and draws one type layer (a 1800 x 1000 text
// box, 24 pt) whose text is a field value of 64 KiB and of 1 MiB of words,
// as KX-Pictor does for a frame (after an untimed first round of 1 KiB that
// opens the font), and prints the processor time per KiB of each (the work
// of this process, which waits for nothing), the 64 KiB text in five rounds,
// the 1 MiB text once. The last line is "ratio: X" (time per byte at 1 MiB /
// time per byte at 64 KiB: the median over the 64 KiB rounds, with their
// lowest and highest): 1 when the layout grows linearly with the text.
// KX_BENCH_ROUNDS sets the number of 64 KiB rounds (default 5).

#include <Magick++.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_cpu.h"
#include "bench/bench_rounds.h"
#include "common/descriptor_file.h"
#include "pictor/fonts.h"
#include "pictor/raster.h"
#include "pictor/statelog.h"
#include "pictor/text_layer.h"

namespace {

// Words of 2 to 9 letters separated by blanks, `bytes` long.
std::string words(std::size_t bytes) {
  std::string out;
  out.reserve(bytes);
  unsigned seed = 12345;
  while (out.size() < bytes) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t length = 2 + (seed >> 16) % 8;
    for (std::size_t i = 0; i < length && out.size() < bytes; ++i)
      out += static_cast<char>('a' + (seed >> (i + 3)) % 26);
    if (out.size() < bytes) out += ' ';
  }
  return out;
}

std::unique_ptr<Psd::Layer> body_layer() {
  auto layer = std::make_unique<Psd::Layer>(-1);
  layer->left = 60;
  layer->top = 40;
  layer->width = 1800;
  layer->height = 1000;
  layer->text = std::make_unique<Psd::TextInfo>();
  layer->text->text = "{BODY}";
  const double transform[6] = {1, 0, 0, 1, 60, 40};
  std::copy(transform, transform + 6, layer->text->transform);
  layer->text->boxRight = 1800;
  layer->text->boxBottom = 1000;
  Psd::TextStyle style;
  style.fontSize = 24;
  style.fillColor = 0xFFFFFFFF;
  layer->text->styles = {style};
  return layer;
}

long peak_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Magick::InitializeMagick(argv[0]);
  QTemporaryDir dir;
  const auto layer = body_layer();
  pictor::FontDictionaries fonts;
  fonts.load(dir.path(), dir.path());
  const QStringList fontFolders;
  morvo::StatelogFile log;  // not opened: warnings go nowhere

  // A first round of 1 KiB opens the font and fills the caches, untimed;
  // then the 64 KiB text in each round, the 1 MiB text once after the first.
  const std::size_t warmUp = 1024;
  const std::size_t small = 64 * 1024;
  const std::size_t large = 1024 * 1024;
  std::vector<std::size_t> sizes(static_cast<std::size_t>(bench::rounds(5)), small);
  sizes.insert(sizes.begin() + 1, large);
  sizes.insert(sizes.begin(), warmUp);
  std::vector<double> smallPerByte;
  double largePerByte = 0;
  for (const std::size_t size : sizes) {
    const QString descriptor = dir.filePath("tv_descr.ini");
    QFile file(descriptor);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray::fromStdString("[DATA]\r\nBODY = " + words(size) + "\r\n")) < 0) {
      std::cerr << "cannot write the descriptor\n";
      return 1;
    }
    file.close();
    common::DescriptorFields fields;
    fields.load(descriptor);
    const pictor::TextLayerContext context{fields, fonts, fontFolders, log, 1920, 1080, nullptr};
    Magick::Image canvas = pictor::make_canvas(1920, 1080);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = bench::cpu_seconds(RUSAGE_SELF);
    if (!pictor::draw_text_layer(*layer, layer->left, layer->top, 255, false, canvas, context)) {
      std::cerr << "the layer was not drawn as text\n";
      return 1;
    }
    const double ms = 1000.0 * (bench::cpu_seconds(RUSAGE_SELF) - cpuStart);
    const double passed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (size == warmUp) continue;
    (size == large ? largePerByte : smallPerByte.emplace_back()) = ms / static_cast<double>(size);
    std::printf("%zu KiB: %.0f ms of processor time (%.0f ms passed), %.3f ms per KiB; peak memory %.1f MiB\n",
                size / 1024, ms, passed, ms / static_cast<double>(size / 1024),
                static_cast<double>(peak_kib()) / 1024.0);
  }
  bench::Ratios ratios;
  for (const double perByte : smallPerByte) ratios.add(largePerByte / perByte);
  std::printf("ratio: %s of the 64 KiB text)\n", ratios.text(3).c_str());
  return 0;
}
