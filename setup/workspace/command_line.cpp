#include "setup/workspace/command_line.h"

#include "common/strings.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

QStringList option_tokens(const QString& text) {
  QStringList tokens;
  QString current;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('/') && (i == 0 || text[i - 1] == QLatin1Char(' '))) {
      tokens.append(current);
      current.clear();
      continue;
    }
    current += c;
  }
  tokens.append(current);
  return tokens;
}

CommandLineOptions read_command_line(const QString& text) {
  CommandLineOptions o;
  for (const QString& raw : option_tokens(text)) {
    const QString token = raw.trimmed();
    if (token.isEmpty()) continue;
    const QString head = token.left(2).toLower();
    const QString value = token.mid(2);  // case kept: Linux file names are case-sensitive
    if (head == QLatin1String("a")) {
      o.Unattended = -1;
    } else if (head == QLatin1String("b")) {
      o.ImportAutoAllowed = true;
    } else if (head == QLatin1String("i:")) {
      o.SettingsFileOverride = value;
    } else if (head == QLatin1String("m:")) {
      o.MachinesFileRun = value;
    } else if (head == QLatin1String("c:")) {
      o.ControlEnabledOverride = common::ClampLong(0, 1, common::RoundLong(common::LeadingNumber(value)));
    } else if (head == QLatin1String("qu")) {
      o.QuilloMode = true;
    }
  }
  return o;
}

void parse_command_line() {
  const CommandLineOptions o = read_command_line(workspace().env.argumentText);
  owner().change(Aspect::kOptions, [&](Workspace& w) { w.options = o; });
}

}  // namespace workspace
