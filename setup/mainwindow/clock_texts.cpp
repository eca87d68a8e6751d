/*
 * Turns one moment into the three clock texts; the date keeps a fixed layout, while the weekday
 * name and the time separator follow the locale.
 */
#include "setup/mainwindow/clock_texts.h"

#include "common/strings.h"
#include "setup/workspace/state.h"

namespace mainwindow {

ClockTexts clock_texts(const QDateTime& now, const QLocale& locale) {
  const QString sep = common::time_separator(locale);
  const QTime t = now.time();
  ClockTexts c;
  c.date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
  c.weekday = locale.dayName(now.date().dayOfWeek(), QLocale::LongFormat);
  // Minutes and seconds are padded to two digits; the hour stays bare.
  c.time = QString::number(t.hour()) + sep + QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0')) + sep +
           QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
  return c;
}

}  // namespace mainwindow
