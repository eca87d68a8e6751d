// make-help-pdf SOURCE TARGET: lays out the Markdown help text SOURCE on A4
// pages and writes it as the PDF TARGET (replacing it in one step; a text
// that cannot be read leaves TARGET as it was).

#include <QGuiApplication>

#include <iostream>
#include <memory>

#include "tools/installdata/help_pdf.h"
#include "tools/toolargs/tool_options.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
  static const char kUsage[] = "usage: make-help-pdf SOURCE.md TARGET.pdf\n";
  const toolargs::Leading lead = toolargs::readLeadingOptions(argc, argv, kUsage);
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc - lead.first != 2) return toolargs::refuseArguments(kUsage);
  // The offscreen platform never frees its screen objects: what the
  // application allocates while it starts is left out of leak checks.
  qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  auto app = std::make_unique<QGuiApplication>(argc, argv);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  QString error;
  const int rc = helpdoc::write_help_pdf(QString::fromLocal8Bit(argv[lead.first]),
                                         QString::fromLocal8Bit(argv[lead.first + 1]), error);
  if (rc != 0) std::cerr << "make-help-pdf: " << error.toStdString() << '\n';
  return rc;
}
