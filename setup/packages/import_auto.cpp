#include "setup/packages/import_auto.h"

#include <QStringList>

#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"

namespace packages {

namespace {

struct Clock {
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
};

Clock parts(const QString& text) {
  QString rest = text;
  Clock c;
  c.hours = common::RoundLong(common::LeadingNumber(common::GetToken(rest, QStringLiteral(":"))));
  c.minutes = common::RoundLong(common::LeadingNumber(common::GetToken(rest, QStringLiteral(":"))));
  c.seconds = common::RoundLong(common::LeadingNumber(common::GetToken(rest, QStringLiteral(":"))));
  return c;
}

QString clockText(const Clock& c) {
  return QStringLiteral("%1:%2:%3").arg(c.hours).arg(c.minutes, 2, 10, QLatin1Char('0')).arg(c.seconds, 2, 10, QLatin1Char('0'));
}

Clock limited(Clock c, int32_t maxHours) {
  c.hours = common::ClampLong(0, maxHours, c.hours);
  c.minutes = common::ClampLong(0, 59, c.minutes);
  c.seconds = common::ClampLong(0, 59, c.seconds);
  return c;
}

}  // namespace

QString normalize_period(const QString& text) {
  Clock c = limited(parts(text), 999);
  if (c.hours == 0 && c.minutes == 0) c = Clock{0, 1, 0};
  return clockText(c);
}

QString normalize_daily_time(const QString& text) { return clockText(limited(parts(text), 23)); }

bool accepts_character(int length, bool hasSelection, bool period) {
  return hasSelection || length < (period ? 9 : 8);
}

QString import_auto_help_file(const QString& programFolder, const QString& tongue) {
  const QString folder = platform::withTrailingSeparator(programFolder);
  for (const QString& code : {tongue, QStringLiteral("EN")}) {
    const QString path = platform::resolveCase(folder + QStringLiteral("ZEB-Setup-ImportAuto_") + code + QStringLiteral(".pdf"));
    if (!path.isEmpty() && platform::isFile(path)) return path;
  }
  return QString();
}

}  // namespace packages
