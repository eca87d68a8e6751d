// cmdrun FILE: runs the batch file FILE in the current folder.

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "tools/cmdrun/batch.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: cmdrun FILE\n  runs the batch file FILE in the current folder\n");
    return 1;
  }
  cmdrun::BatchRunner runner;
  return runner.run_file(args[0]);
}
