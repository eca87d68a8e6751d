#include "setup/workspace/ini_io.h"

#include "common/linefiles.h"
#include "common/strings.h"

namespace workspace {

bool readIniLines(const QString& path, int mode,
                  const std::function<void(const QString& key, const QString& value)>& apply) {
  common::LineFile file;
  file.openIn(path, mode);
  if (!file.ok()) return false;
  while (!file.atEnd() && file.ok()) {
    if (!file.readIniLine()) continue;
    apply(file.IniKey.toLower().trimmed(), file.IniLine);
  }
  return true;
}

bool readTextLines(const QString& path, int mode, const std::function<bool(const QString& line)>& apply) {
  common::LineFile file;
  file.openIn(path, mode);
  if (!file.ok()) return false;
  while (!file.atEnd() && file.ok()) {
    file.readLine();
    if (!apply(file.IniLine)) break;
  }
  return true;
}

bool writeLineFile(const QString& path, const QStringList& lines) {
  common::LineFile file;
  file.openOut(path, common::kTextUtf8Bom);
  for (const QString& line : lines) file.writeLine(line);
  file.close();
  return file.ok();
}

QString oneLineValue(const QString& value) {
  QString v = value;
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v;
}

int32_t wholeNumber(const QString& value) { return common::RoundLong(common::LeadingNumber(value)); }

int32_t clampedNumber(const QString& value, int32_t low, int32_t high) {
  return common::ClampLong(low, high, wholeNumber(value));
}

bool switchOn(const QString& value) { return wholeNumber(value) != 0; }

QString switchText(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

}  // namespace workspace
