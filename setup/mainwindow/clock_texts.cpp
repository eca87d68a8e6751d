#include "setup/mainwindow/clock_texts.h"

#include "setup/workspace/state.h"

namespace mainwindow {

QString time_separator(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  int i = 0;
  while (i < format.size() && format[i].toLower() != QLatin1Char('h')) ++i;
  while (i < format.size() && format[i].toLower() == QLatin1Char('h')) ++i;
  QString separator;
  while (i < format.size() && !format[i].isLetter()) separator += format[i++];
  return separator.isEmpty() ? QStringLiteral(":") : separator;
}

ClockTexts clock_texts(const QDateTime& now, const QLocale& locale) {
  const QString sep = time_separator(locale);
  const QTime t = now.time();
  ClockTexts c;
  c.date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
  c.weekday = locale.dayName(now.date().dayOfWeek(), QLocale::LongFormat);
  c.time = QString::number(t.hour()) + sep + QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0')) + sep +
           QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
  return c;
}

}  // namespace mainwindow
