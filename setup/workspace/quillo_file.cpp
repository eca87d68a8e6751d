/*
 * Reads the device recording in "quillo.ini" into a settings record and writes it back. Both
 * directions share one table of the single fields, while the repeated DVI_MODE lines go into two
 * lists that hold a mode and its reply under the same index. Saving changes no state.
 */
#include "setup/workspace/quillo_file.h"

#include <QStringList>

#include <utility>
#include <vector>

#include "common/linefiles.h"
#include "platform/files.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

// The single command/reply fields with their file keys, in file order.
std::vector<std::pair<const char*, QString*>> single_fields(QuilloSettings& q) {
  // The pointers lead into q, so the table is good only as long as that very record lives.
  return {
      {"HDCP_IN", &q.HdcpIn},
      {"HDCP_IN_reply", &q.HdcpInReply},
      {"NO_SIGNAL_OUT", &q.NoSignalOut},
      {"NO_SIGNAL_OUT_reply", &q.NoSignalOutReply},
      {"OUTPUT_STACKING", &q.OutputStacking},
      {"OUTPUT_STACKING_reply", &q.OutputStackingReply},
      {"CPEDID", &q.CpEdid},
      {"CPEDID_reply", &q.CpEdidReply},
      {"EDID_MODE", &q.EdidMode},
      {"EDID_MODE_reply", &q.EdidModeReply},
  };
}

}  // namespace

QString quillo_ini_path(const WorkspaceSettings& settings) {
  const QString folder = settings.LabelsFolder;
  // The folder and the name are joined as they are, so LabelsFolder has to end with a separator.
  return folder.isEmpty() ? QString() : platform::resolve_for_write(folder + QStringLiteral("quillo.ini"));
}

QuilloSettings read_quillo_ini(const QString& path) {
  QuilloSettings q;
  if (path.isEmpty()) return q;
  const auto fields = single_fields(q);
  read_ini_lines(path, common::kTextDetect, [&](const QString& key, const QString& value) {
    if (key == QLatin1String("dvi_mode")) {
      q.DviModes.append(value);
      // An empty reply goes in with each mode, so a mode without a reply line does not shift the
      // later replies to the wrong mode.
      q.DviModeReplies.append(QString());
      return;
    }
    // The reply belongs to the mode read last; a second reply to the same mode replaces the first.
    if (key == QLatin1String("dvi_mode_reply")) {
      // Before any DVI_MODE line this lands in element 0.
      q.DviModeReplies[q.DviModeReplies.upper_bound()] = value;
      return;
    }
    for (const auto& field : fields) {
      // The table holds the spelling written to the file, hence the comparison without regard to
      // case.
      if (key.compare(QLatin1String(field.first), Qt::CaseInsensitive) == 0) {
        *field.second = value;
        return;
      }
    }
  });
  return q;
}

void restore_quillo_ini(StateOwner& owner) {
  const QuilloSettings q = read_quillo_ini(quillo_ini_path(owner.state().settings));
  owner.change(Aspect::kQuillo, [&](Workspace& w) { w.quillo = q; });
}

bool save_quillo_ini(const Workspace& ws) {
  const QString path = quillo_ini_path(ws.settings);
  if (path.isEmpty()) return false;
  QuilloSettings q = ws.quillo;  // single_fields points into a record it may write
  QStringList lines{ini_header_line(ws.env, QStringLiteral("quillo mode configuration"))};
  for (const auto& field : single_fields(q)) {
    lines << QLatin1String(field.first) + QLatin1Char('=') + one_line_value(*field.second);
  }
  // Modes count from 1. Each reply follows its own mode, as the reader needs it.
  for (int i = 1; i <= q.DviModes.upper_bound(); ++i) {
    lines << QStringLiteral("DVI_MODE=") + one_line_value(q.DviModes[i]);
    if (i <= q.DviModeReplies.upper_bound())
      lines << QStringLiteral("DVI_MODE_reply=") + one_line_value(q.DviModeReplies[i]);
  }
  return write_line_file(path, lines);
}

}  // namespace workspace
