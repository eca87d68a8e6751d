// cmdrun FILE: runs the batch file FILE in the current folder.

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "tools/cmdrun/batch.h"
#include "tools/toolargs/tool_options.h"

namespace {
const char kUsage[] = "usage: cmdrun FILE\n  runs the batch file FILE in the current folder\n";
}  // namespace

int main(int argc, char** argv) {
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage);
  // An exit code of zero or above ends the run before Qt starts.
  if (lead.exitCode >= 0) return lead.exitCode;
  QCoreApplication app(argc, argv);
  // arguments() keeps the program name at index 0, so lead.first, an index into argv, fits here
  // too.
  const QStringList args = QCoreApplication::arguments().mid(lead.first);
  if (args.size() != 1) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  cmdrun::BatchRunner runner;
  // 1 may come from the batch itself or from an unreadable file.
  return runner.run_file(args[0]);
}
