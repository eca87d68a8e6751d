// KX-Pictor: renders an overlay's PSD templates into PNG frames and times
// files, steered by a scrambled command file ("/c pictor.bin").

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>

#include <clocale>
#include <iostream>

#include "pictor/options.h"
#include "pictor/run.h"
#include "pictor/statelog.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);

  pictor::GeneratorOptions options;
  options.systemDictionaryFolder = platform::program_folder();
  options.fontFolders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);

  std::setlocale(LC_ALL, "");
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");

  // Options are searched only after the program name: an absolute program
  // path may itself begin with "/c".
  const pictor::Arguments args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (pictor::help_requested(args)) {
    std::cout << pictor::kUsage;
    return 0;
  }
  const int rc = pictor::read_generator_options(args, options, std::cout);
  std::cout.flush();
  if (rc != 0) return rc;
  const int exitCode = pictor::run_generator(argc > 0 ? argv[0] : "", options);
  morvo::the_statelog().finish();
  return exitCode;
}
