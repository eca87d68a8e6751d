#include "setup/workspace/failure_report.h"

#include "setup/workspace/app_settings.h"
#include "setup/workspace/state.h"

namespace workspace {

void report_handler_failure(const QString& text) {
  debug_log(text);
  Workspace& w = workspace();
  if (w.options.Unattended != kInteractive) return;
  if (w.services.inform) w.services.inform(text, get_app_version().trimmed());
}

}  // namespace workspace
