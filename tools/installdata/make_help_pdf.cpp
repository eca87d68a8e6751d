// make-help-pdf SOURCE TARGET: lays out the Markdown help text SOURCE on A4
// pages and writes it as the PDF TARGET (replacing it in one step; a text
// that cannot be read leaves TARGET as it was).

#include <QString>

#include <iostream>

#include "tools/installdata/help_pdf.h"
#include "tools/installdata/offscreen_app.h"
#include "tools/toolargs/tool_options.h"

int main(int argc, char** argv) {
  static const char kUsage[] = "usage: make-help-pdf SOURCE.md TARGET.pdf\n";
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage);
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc - lead.first != 2) return toolargs::refuse_arguments(kUsage);
  // Taken before the application, which may take arguments of its own out.
  const QString source = QString::fromLocal8Bit(argv[lead.first]);
  const QString target = QString::fromLocal8Bit(argv[lead.first + 1]);
  const auto app = installdata::start_offscreen_application(argc, argv);
  QString error;
  const int rc = helpdoc::write_help_pdf(source, target, error);
  if (rc != 0) std::cerr << "make-help-pdf: " << error.toStdString() << '\n';
  return rc;
}
