// Framesplit stand-in: Framesplit [/t] /i FOLDER/PATTERN /o FOLDER
// Splits every GIF animation the pattern matches (without regard to case)
// into numbered 8-bit RGBA PNG frames and a times file in the output folder.

#include <Magick++.h>

#include <QCoreApplication>
#include <QStringList>

#include <iostream>

#include "tools/framesplit/framesplit.h"
#include "tools/toolargs/tool_options.h"

namespace {
const char kUsage[] =
    "usage: Framesplit [/t] /i FOLDER/PATTERN /o FOLDER\n"
    "  splits every GIF animation the pattern matches into PNG frames and a times file in FOLDER\n"
    "  (/t: the times files only)\n";
}  // namespace

int main(int argc, char** argv) {
  // "--help" and any other "-" option first; the "/" options after them.
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage);
  if (lead.exitCode >= 0) return lead.exitCode;
  QCoreApplication app(argc, argv);
  Magick::InitializeMagick(argv[0]);
  const QStringList args = QCoreApplication::arguments().mid(lead.first);
  framesplit::Options options;
  QString error;
  if (!framesplit::parse_options(args, options, error)) {
    std::cerr << "Framesplit: " << error.toStdString() << '\n' << kUsage;
    return 2;
  }
  QStringList errors;
  const int failed = framesplit::split_all(options, errors);
  for (const QString& e : errors) std::cerr << "Framesplit: " << e.toStdString() << '\n';
  return failed == 0 ? 0 : 1;
}
