/*
 * Reports failures to the debug log and, in an interactive run, to the operator. The log is
 * written before the mode is tested, so an unattended run leaves a record without opening a
 * message.
 */
#include "setup/workspace/failure_report.h"

#include "setup/workspace/app_settings.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

void report_handler_failure(const StateOwner& o, const QString& text) {
  debug_log(o.state(), text);
  if (o.state().options.Unattended != UnattendedCode::kInteractive) return;
  // The version text ends with a blank, which the title must not show.
  o.services().inform(text, get_app_version(o.env()).trimmed());
}

void report_unwritten_files(const StateOwner& o, const QStringList& paths) {
  if (paths.isEmpty()) return;
  const QString crlf = QStringLiteral("\r\n");
  const MessageTable& messages = o.state().messages;
  // The log gets the paths on one line, parted by commas; the message below gives each its own
  // line.
  debug_log(o.state(), MSG(messages, msg::kDataNotSaved) + QStringLiteral(": ") + paths.join(QStringLiteral(", ")));
  if (o.state().options.Unattended != UnattendedCode::kInteractive) return;
  o.services().inform(MSG(messages, msg::kDiskFileReadWrite) + crlf + crlf + paths.join(crlf),
                      MSG(messages, msg::kDataNotSaved));
}

}  // namespace workspace
