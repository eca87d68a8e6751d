#include "setup/workspace/failure_report.h"

#include "setup/workspace/app_settings.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

void report_handler_failure(const QString& text) {
  debug_log(text);
  StateOwner& o = owner();
  if (o.state().options.Unattended != kInteractive) return;
  o.services().inform(text, get_app_version().trimmed());
}

void report_unwritten_files(const QStringList& paths) {
  if (paths.isEmpty()) return;
  const QString crlf = QStringLiteral("\r\n");
  debug_log(MSG(msg::kDataNotSaved) + QStringLiteral(": ") + paths.join(QStringLiteral(", ")));
  StateOwner& o = owner();
  if (o.state().options.Unattended != kInteractive) return;
  o.services().inform(MSG(msg::kDiskFileReadWrite) + crlf + crlf + paths.join(crlf), MSG(msg::kDataNotSaved));
}

}  // namespace workspace
