/*
 * Feeds the lines of a settings or text file one at a time to a caller's function, writes line
 * lists back, and turns values into numbers and switches. The readers report only whether the file
 * opened: an error further on ends the loop, yet they still return true. The clamp and the switch
 * test both build on the rounding in whole_number.
 */
#include "setup/workspace/ini_io.h"

#include "common/linefiles.h"
#include "common/strings.h"

namespace workspace {

bool read_ini_lines(const QString& path, int mode,
                    const std::function<void(const QString& key, const QString& value)>& apply) {
  return read_numbered_ini_lines(path, mode,
                                 [&apply](const QString& key, const QString& value, int) { apply(key, value); });
}

bool read_numbered_ini_lines(const QString& path, int mode,
                             const std::function<void(const QString& key, const QString& value, int line)>& apply) {
  common::LineFile file;
  file.open_in(path, mode);
  if (!file.ok()) return false;
  for (int line = 1; !file.at_end() && file.ok(); ++line) {
    if (!file.read_ini_line()) continue;
    apply(file.IniKey.toLower(), file.IniLine, line);  // the key is trimmed of blanks, tabs stay
  }
  return true;
}

bool read_text_lines(const QString& path, int mode, const std::function<bool(const QString& line)>& apply) {
  common::LineFile file;
  file.open_in(path, mode);
  if (!file.ok()) return false;
  while (!file.at_end() && file.ok()) {
    file.read_line();
    if (!apply(file.IniLine)) break;
  }
  return true;
}

bool write_line_file(const QString& path, const QStringList& lines) {
  common::LineFile file;
  file.open_out(path, common::kTextUtf8Bom);
  for (const QString& line : lines) file.writeLine(line);
  file.close();
  return file.ok();
}

QString one_line_value(const QString& value) {
  QString v = common::text_before_nul(value);
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v;
}

int32_t whole_number(const QString& value) { return common::round_long(common::leading_number(value)); }

int32_t clamped_number(const QString& value, int32_t low, int32_t high) {
  return common::ClampLong(low, high, whole_number(value));
}

// Rounding comes first, so "0.5" goes to the even 0 and reads as off, while "-1" and "1.5"
// (rounded to 2) read as on.
bool switch_on(const QString& value) { return whole_number(value) != 0; }

QString switch_text(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

}  // namespace workspace
