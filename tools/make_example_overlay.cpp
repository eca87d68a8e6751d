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
#include "platform/files.h"
#include "platform/shortpath.h"
#include "tools/psdwriter/example_template.h"
#include "tools/psdwriter/psd_writer.h"

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
  return platform::writeFileReplacing(path, bytes) == platform::kFileOk;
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
      psdwriter::writePsdFile(psdwriter::exampleLowerThird(), QFile::encodeName(templates + "example/example.psd").toStdString()) &&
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
