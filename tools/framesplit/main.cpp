// Framesplit stand-in: Framesplit [/t] /i FOLDER/PATTERN /o FOLDER
// Splits every GIF animation the pattern matches (without regard to case)
// into numbered 8-bit RGBA PNG frames and a times file in the output folder.

#include <Magick++.h>

#include <QCoreApplication>
#include <QStringList>

#include <iostream>

#include "tools/framesplit/framesplit.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Magick::InitializeMagick(argv[0]);
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  framesplit::Options options;
  QString error;
  if (!framesplit::parse_options(args, options, error)) {
    std::cerr << "Framesplit: " << error.toStdString() << "\nusage: Framesplit [/t] /i FOLDER/PATTERN /o FOLDER\n";
    return 2;
  }
  QStringList errors;
  const int failed = framesplit::split_all(options, errors);
  for (const QString& e : errors) std::cerr << "Framesplit: " << e.toStdString() << '\n';
  return failed == 0 ? 0 : 1;
}
