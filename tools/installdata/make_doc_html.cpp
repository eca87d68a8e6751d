// make-doc-html SOURCE.md TARGET.html [PAGE.md ...]: writes the Markdown page
// SOURCE as the HTML page TARGET (replacing it in one step; a page that
// cannot be read leaves TARGET as it was). The PAGEs are the pages installed
// with it: links to them lead to their HTML, links to other files go.

#include <QString>
#include <QStringList>

#include <iostream>

#include "tools/installdata/doc_html.h"
#include "tools/installdata/offscreen_app.h"
#include "tools/toolargs/tool_options.h"

int main(int argc, char** argv) {
  static const char kUsage[] = "usage: make-doc-html SOURCE.md TARGET.html [PAGE.md ...]\n";
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage);
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc - lead.first < 2) return toolargs::refuse_arguments(kUsage);
  // Taken before the application, which may take arguments of its own out.
  const QString source = QString::fromLocal8Bit(argv[lead.first]);
  const QString target = QString::fromLocal8Bit(argv[lead.first + 1]);
  QStringList pages;
  for (int i = lead.first + 2; i < argc; ++i) pages << QString::fromLocal8Bit(argv[i]);
  const auto app = installdata::start_offscreen_application(argc, argv);
  QString error;
  const int rc = helpdoc::write_documentation_html(source, target, pages, error);
  if (rc != 0) std::cerr << "make-doc-html: " << error.toStdString() << '\n';
  return rc;
}
