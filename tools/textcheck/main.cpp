// text-check FOLDER [DICTIONARY-FOLDER]: draws every type layer of the
// folder's PSD files with its own text, as KX-Pictor draws a layer whose
// text holds a field token, and reports per layer how far that ink lies
// from the pixels the file stores, and a summary. Exit code 0 when every
// file was read and every layer compared, 1 otherwise, 2 for wrong
// arguments.

#include <Magick++.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <iostream>

#include "platform/names.h"
#include "platform/paths.h"
#include "tools/textcheck/text_check.h"
#include "tools/toolargs/tool_options.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string usage = std::string("usage: ") + toolargs::program_name(argv) +
                            " FOLDER [DICTIONARY-FOLDER]\n"
                            "  DICTIONARY-FOLDER holds the system font dictionary fonts-dic.ini\n"
                            "  (default: the program's folder, as for KX-Pictor)\n";
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, usage.c_str());
  if (lead.exitCode >= 0) return lead.exitCode;
  const int count = argc - lead.first;
  if (count < 1 || count > 2) return toolargs::refuse_arguments(usage.c_str());
  const QString folder = QString::fromLocal8Bit(argv[lead.first]);
  if (!QFileInfo(folder).isDir()) {
    std::cerr << toolargs::program_name(argv) << ": no folder " << argv[lead.first] << '\n';
    return 2;
  }
  Magick::InitializeMagick(argv[0]);
  textcheck::CheckSetup setup;
  setup.systemFolder = count == 2 ? QString::fromLocal8Bit(argv[lead.first + 1]) : platform::program_folder();
  setup.fontFolders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
  textcheck::Report report(std::cout);
  for (const QString& name : platform::list_folder(folder, QStringLiteral("*.psd"))) {
    report.add(name, textcheck::check_file(QDir(folder).filePath(name), setup));
  }
  report.summary();
  return report.complete() ? 0 : 1;
}
