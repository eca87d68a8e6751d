// text-layout-bench: lays out and draws one type layer (a 1800 x 1000 text
// box, 24 pt) whose text is a field value of 64 KiB and of 1 MiB of words,
// as KX-Pictor does for a frame (after an untimed first round that opens
// the font), and prints the time per KiB of each. The
// last line is "ratio: X" (time per byte at 1 MiB / time per byte at
// 64 KiB): 1 when the layout grows linearly with the text.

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

#include "pictor/fonts.h"
#include "common/descriptor_file.h"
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
    for (std::size_t i = 0; i < length && out.size() < bytes; ++i) out += static_cast<char>('a' + (seed >> (i + 3)) % 26);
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

  // a first round of 1 KiB opens the font and fills the caches, untimed
  double perByte[3] = {0, 0, 0};
  const std::size_t sizes[3] = {1024, 64 * 1024, 1024 * 1024};
  for (int i = 0; i < 3; ++i) {
    const QString descriptor = dir.filePath("tv_descr.ini");
    QFile file(descriptor);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray::fromStdString("[DATA]\r\nBODY = " + words(sizes[i]) + "\r\n")) < 0) {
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
    if (!pictor::draw_text_layer(*layer, layer->left, layer->top, 255, false, canvas, context)) {
      std::cerr << "the layer was not drawn as text\n";
      return 1;
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    perByte[i] = ms / static_cast<double>(sizes[i]);
    if (i == 0) continue;
    std::printf("%zu KiB: %.0f ms, %.3f ms per KiB; peak memory %.1f MiB\n", sizes[i] / 1024, ms,
                ms / static_cast<double>(sizes[i] / 1024), static_cast<double>(peak_kib()) / 1024.0);
  }
  std::printf("ratio: %.3f\n", perByte[2] / perByte[1]);
  return 0;
}
