#include "setup/workspace/ini_io.h"

#include "common/linefiles.h"
#include "common/state.h"
#include "common/strings.h"

namespace workspace {

bool readIniLines(const QString& path, int mode,
                  const std::function<void(const QString& key, const QString& value)>& apply) {
  const int fn = common::FreeFile();
  common::OpenTextIn(path, fn, mode);
  if (common::ErrNumber() != common::kNoError) {
    common::ClearErr();
    return false;
  }
  while (!common::TextEOF(fn) && common::ErrNumber() == common::kNoError) {
    if (!common::ReadIniLine(fn)) continue;
    const common::TextState& t = common::state().text;
    const QString key = t.IniKey.toLower().trimmed();
    apply(key, t.IniLine);
  }
  common::CloseText(fn);
  common::ClearErr();
  return true;
}

bool writeLineFile(const QString& path, const QStringList& lines) {
  common::ClearErr();
  const int fn = common::FreeFile();
  common::OpenTextOut(path, fn, common::kTextUtf8Bom);
  for (const QString& line : lines) common::WriteTextLine(fn, line);
  common::CloseText(fn);
  const bool ok = common::ErrNumber() == common::kNoError;
  common::ClearErr();
  return ok;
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
