// PNG-to-KX stand-in: PNG-to-KX /i LIST /o IMAGE /s INDEX (png_to_kx.h).

#include <QCoreApplication>
#include <QStringList>

#include <iostream>

#include "tools/png-to-kx/png_to_kx.h"
#include "tools/toolargs/tool_options.h"

namespace {
const char kUsage[] =
    "usage: PNG-to-KX /i LIST /o IMAGE /s INDEX\n"
    "  writes the frames that LIST names into the bank image IMAGE and its frame index INDEX\n";
}  // namespace

int main(int argc, char** argv) {
  // "--help" and any other "-" option first; the "/" options after them.
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage);
  if (lead.exitCode >= 0) return lead.exitCode;
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(lead.first);
  pngtokx::Options options;
  QString error;
  if (!pngtokx::parse_options(args, options, error)) {
    std::cerr << "PNG-to-KX: " << error.toStdString() << '\n' << kUsage;
    return 2;
  }
  if (!pngtokx::convert(options, error)) {
    std::cerr << "PNG-to-KX: " << error.toStdString() << '\n';
    return 1;
  }
  return 0;
}
