// make-example-overlay DIR: writes an example template and overlay below DIR
//   DIR/templates/example/example.psd   a layered PSD made by our writer
//   DIR/overlay/tv_descr.ini            names the template
//   DIR/overlay/pictor.bin              KX-Pictor's scrambled options
// Then "cd DIR/overlay && KX-Pictor /c pictor.bin" renders the overlay.

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <iostream>

#include "common/entangle.h"
#include "platform/paths.h"
#include "platform/shortpath.h"
#include "tools/psdwriter/psd_blocks.h"
#include "tools/psdwriter/psd_writer.h"

namespace {

// A lower third: a panel, a bar that slides in over three frames, and a
// badge shown only when the field BADGE is "new".
psdwriter::Document exampleTemplate() {
  psdwriter::Document doc;
  doc.width = 320;
  doc.height = 120;
  doc.resources = {psdwriter::animationResource({{1, 10}, {2, 10}, {3, 100}})};
  doc.layers.push_back(psdwriter::solidLayer("background", 0, 60, 320, 60, 20, 40, 120, 200));
  psdwriter::Layer bar = psdwriter::solidLayer("bar", 10, 70, 120, 40, 230, 180, 30);
  std::vector<psdwriter::LayerStateSpec> states(3);
  for (int f = 0; f < 3; ++f) {
    states[static_cast<std::size_t>(f)].frames = {f + 1};
    states[static_cast<std::size_t>(f)].dx = 80 * f;
    states[static_cast<std::size_t>(f)].opacityPercent = 40 + 30 * f;
  }
  bar.blocks.push_back(psdwriter::frameStateBlock(states));
  doc.layers.push_back(bar);
  psdwriter::Layer badge = psdwriter::solidLayer("badge {BADGE=new}", 280, 10, 30, 30, 200, 30, 30);
  badge.flags = 2;  // hidden unless the rule shows it
  doc.layers.push_back(badge);
  return doc;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::cerr << "usage: make-example-overlay DIR\n";
    return 2;
  }
  const QString root = platform::withTrailingSeparator(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
  const QString templates = root + "templates/";
  const QString overlay = root + "overlay/";
  if (!platform::makeFolders(templates + "example") || !platform::makeFolders(overlay)) {
    std::cerr << "make-example-overlay: cannot create folders below " << root.toStdString() << '\n';
    return 1;
  }
  const QString options = "/a /m /f:. /t:" + platform::ShortPath(templates) + " /o:" + platform::ShortPath(root);
  const bool ok =
      psdwriter::writePsdFile(exampleTemplate(), QFile::encodeName(templates + "example/example.psd").toStdString()) &&
      writeFile(overlay + "tv_descr.ini",
                ";Product description for Tavrin - this file was generated automatically\r\n"
                "[DATA]\r\nTemplate = example\r\nBADGE = new\r\n") &&
      writeFile(overlay + "pictor.bin", QByteArray::fromStdString(entangle::scrambleBytes(options.toStdString())));
  if (!ok) {
    std::cerr << "make-example-overlay: cannot write the example files\n";
    return 1;
  }
  std::cout << overlay.toStdString() << '\n';
  return 0;
}
