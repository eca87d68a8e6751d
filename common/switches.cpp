/*
 * Splits a command line at its switches and parts each into name and value: "/i:C:/x /a" gives
 * "i:" with "C:/x", and "a" with an empty value.
 */
#include "common/switches.h"

#include "common/strings.h"

namespace common {

QStringList split_options(const QString& text) {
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
  // The last token has no switch after it to close it.
  tokens.append(current);
  return tokens;
}

std::vector<CommandSwitch> parse_switches(const QString& text) {
  std::vector<CommandSwitch> switches;
  for (const QString& raw : split_options(text)) {
    const QString token = trim_blanks(raw);
    if (token.isEmpty()) continue;
    switches.push_back(CommandSwitch{token.left(2).toLower(), token.mid(2)});
  }
  return switches;
}

}  // namespace common
