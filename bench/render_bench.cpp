// render-bench: renders a 1920x1080 template with 20 pixel layers and three
// type layers with field tokens over 30 frames in which layers move and fade
// (KX-Pictor as a child process), then
// does the floor of the same work: one ImageMagick decode of the file and 30
// PNG writes of a 1920x1080 RGBA frame, one after the other. KX-Pictor makes
// its frames on the machine's cores (KX_THREADS sets how many). The last
// line is "ratio: X" (render time / floor) and the cores each side used.

#include <Magick++.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>

#include "bench/bench_machine.h"
#include "bench/bench_template.h"
#include "common/entangle.h"
#include "pictor/raster.h"
#include "platform/work_pool.h"
#include "tools/psdwriter/psd_blocks.h"

namespace {

psdwriter::Document renderTemplate() {
  constexpr int kFrames = 30;
  psdwriter::Document doc = bench::animatedCanvas(kFrames);
  bench::addMovingLayers(doc, 20, kFrames);
  // Three type layers filled from the descriptor's fields.
  const std::u16string texts[] = {u"{TITLE}", u"{NAME} - {ROLE}", u"Price: {PRICE}"};
  for (int t = 0; t < 3; ++t) doc.layers.push_back(bench::fieldTextLayer(t, texts[t], 700 + t * 100));
  return doc;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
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
  if (!psdwriter::writePsdFile(renderTemplate(), QFile::encodeName(psd).toStdString()) ||
      !writeFile(overlay + "/tv_descr.ini",
                 "[DATA]\r\nTemplate = bench\r\nTITLE = Evening news\r\nNAME = Ada Lovelace\r\n"
                 "ROLE = Analyst\r\nPRICE = 12.50\r\n") ||
      !writeFile(overlay + "/pictor.bin",
                 QByteArray::fromStdString(entangle::scrambleBytes("/a /f:. /t:" + templates.toStdString() + "/")))) {
    std::cerr << "cannot write the benchmark's files\n";
    return 1;
  }

  bench::printMachine();
  const int threads = platform::machineThreads();
  QElapsedTimer timer;
  timer.start();
  QProcess pictor;
  pictor.setWorkingDirectory(overlay);
  pictor.start(QCoreApplication::applicationDirPath() + "/KX-Pictor", {"/c", "pictor.bin"});
  if (!pictor.waitForFinished(600000) || pictor.exitCode() != 0 || !QFile::exists(overlay + "/bench.0029.png")) {
    std::cerr << "the render failed\n";
    return 1;
  }
  const double render = static_cast<double>(timer.elapsed());

  timer.restart();
  QFile file(psd);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  std::vector<Magick::Image> images;
  Magick::readImages(&images, Magick::Blob(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  Magick::Image frame(overlay.toStdString() + "/bench.0000.png");
  for (int i = 0; i < 30; ++i) {
    const std::string png = pictor::encodePng32(frame);
    writeFile(dir.filePath(QString("floor.%1.png").arg(i)), QByteArray(png.data(), static_cast<int>(png.size())));
  }
  const double floor = static_cast<double>(timer.elapsed());

  std::printf("render: %.0f ms (1920x1080, 20 pixel layers, 3 type layers, 30 frames; %d threads)\n", render,
              threads);
  std::printf("floor: %.0f ms (one decode, 30 PNG writes one after the other)\n", floor);
  std::printf("ratio: %.2f (KX-Pictor on %d cores, the floor on 1)\n", render / floor, threads);
  return 0;
}
