// make-example-overlay DIR: writes an example template and overlay below DIR
//   DIR/templates/example/example.psd   a layered PSD made by our writer
//   DIR/overlay/tv_descr.ini            names the template
//   DIR/overlay/pictor.bin              KX-Pictor's scrambled options
// Then "cd DIR/overlay && KX-Pictor /c pictor.bin" renders the overlay.
// "--help" prints the usage; any other argument that begins with "-" is an
// option it does not know and is refused with the usage (a folder of such a
// name is given as "./-name" or after "--").

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <iostream>
#include <string>
#include <vector>

#include "common/descriptor_file.h"
#include "common/entangle.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shortpath.h"
#include "setup/workspace/overlay_work_folder.h"
#include "tools/psdwriter/example_template.h"
#include "tools/psdwriter/psd_writer.h"

namespace {

const char kUsage[] =
    "usage: make-example-overlay DIR\n"
    "  writes DIR/templates/example/example.psd and the overlay DIR/overlay\n"
    "  (tv_descr.ini, pictor.bin); then: cd DIR/overlay && KX-Pictor /c pictor.bin\n";

bool write_file(const QString& path, const QByteArray& bytes) {
  return platform::write_file_replacing(path, bytes) == platform::kFileOk;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (!args.empty() && args[0] == "--") {
    args.erase(args.begin());
  } else if (!args.empty() && args[0].size() > 1 && args[0][0] == '-') {
    std::cerr << "make-example-overlay: unknown option " << args[0] << '\n' << kUsage;
    return 2;
  }
  if (args.size() != 1 || args[0].empty()) {
    std::cerr << kUsage;
    return 2;
  }
  const QString root = platform::with_trailing_separator(QDir(QString::fromLocal8Bit(args[0].c_str())).absolutePath());
  const QString templates = root + "templates/";
  const QString overlay = root + "overlay/";
  if (!platform::make_folders(templates + "example") || !platform::make_folders(overlay)) {
    std::cerr << "make-example-overlay: cannot create folders below " << root.toStdString() << '\n';
    return 1;
  }
  const QString options = "/a /m /f:. /t:" + platform::ShortPath(templates) + " /o:" + platform::ShortPath(root);
  const bool ok =
      psdwriter::write_psd_file(psdwriter::example_lower_third(),
                                QFile::encodeName(templates + "example/example.psd").toStdString()) &&
      write_file(overlay + common::kDescriptorFile, common::DescriptorWriter(common::kGeneratedDescriptorHeader)
                                                        .add(common::kTemplateKey, "example")
                                                        .add("BADGE", "new")
                                                        .add("TITLE", "Evening news")
                                                        .text()
                                                        .bytes()) &&
      write_file(overlay + workspace::kPictorOptionsFile,
                 QByteArray::fromStdString(entangle::scramble_bytes(options.toStdString())));
  if (!ok) {
    std::cerr << "make-example-overlay: cannot write the example files\n";
    return 1;
  }
  std::cout << overlay.toStdString() << '\n';
  return 0;
}
