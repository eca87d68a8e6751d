// PNG-to-KX stand-in: PNG-to-KX /i LIST /o IMAGE /s INDEX (png_to_kx.h).

#include <QCoreApplication>
#include <QStringList>

#include <iostream>

#include "tools/png-to-kx/png_to_kx.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  pngtokx::Options options;
  QString error;
  if (!pngtokx::parse_options(args, options, error)) {
    std::cerr << "PNG-to-KX: " << error.toStdString() << "\nusage: PNG-to-KX /i LIST /o IMAGE /s INDEX\n";
    return 2;
  }
  if (!pngtokx::convert(options, error)) {
    std::cerr << "PNG-to-KX: " << error.toStdString() << '\n';
    return 1;
  }
  return 0;
}
