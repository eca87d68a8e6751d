/*
 * Converts between Qt dates and times and their texts, with a lenient reader for typed input and a
 * strict one for stored records. The lenient side tries numeric patterns first, then the locale's
 * own formats, and finally a numeric date followed by a clock time. read_date and read_time share
 * these helpers, so a change to an accepted date form affects both. Failure is reported as an
 * invalid QDate or QTime, which callers must test for.
 */
#include "setup/schedule/date_text.h"

#include <QLocale>
#include <QRegularExpression>

namespace schedule {

namespace {

enum class DateOrder { kDayMonthYear, kMonthDayYear, kYearMonthDay };

// The order of day, month and year in the default locale's short form.
DateOrder locale_order() {
  // Qt writes the month as a capital M, as a small m means minutes. The positions of the letters
  // give the order: "M/d/yy" has M at 0 and d at 2, so the month comes first. A missing letter
  // gives -1, and an undecided format falls back to day first.
  const QString format = QLocale().dateFormat(QLocale::ShortFormat);
  const int d = format.indexOf(QLatin1Char('d'));
  const int m = format.indexOf(QLatin1Char('M'));
  const int y = format.indexOf(QLatin1Char('y'));
  if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m)) return DateOrder::kYearMonthDay;
  if (m >= 0 && d >= 0 && m < d) return DateOrder::kMonthDayYear;
  return DateOrder::kDayMonthYear;
}

// The count of digits decides, not the value: "7" becomes 2007, while "026" stays the year 26.
int full_year(const QString& digits) {
  const int y = digits.toInt();
  if (digits.size() > 2) return y;
  return y < 30 ? 2000 + y : 1900 + y;
}

QDate numeric_date(const QString& text) {
  static const QRegularExpression kIso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
  QRegularExpressionMatch m = kIso.match(text);
  if (m.hasMatch()) return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // The back reference demands the same separator twice, so "3/4-2024" is refused.
  static const QRegularExpression kTriple(QStringLiteral("^(\\d{1,4})([./-])(\\d{1,2})\\2(\\d{1,4})$"));
  m = kTriple.match(text);
  if (!m.hasMatch()) return QDate();
  const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
  // A first number of three or four digits is the year whatever the locale. Otherwise "3/4/25" is
  // 4 March 2025 with the month first and 3 April 2025 with the day first.
  if (a.size() > 2) return QDate(a.toInt(), b.toInt(), c.toInt());
  switch (locale_order()) {
    case DateOrder::kYearMonthDay: return QDate(full_year(a), b.toInt(), c.toInt());
    case DateOrder::kMonthDayYear: return QDate(full_year(c), a.toInt(), b.toInt());
    case DateOrder::kDayMonthYear: break;
  }
  return QDate(full_year(c), b.toInt(), a.toInt());
}

// The numeric reading goes first so that two-digit years get their century from full_year and not
// from the locale's parser.
QDate whole_date(const QString& text) {
  const QDate numeric = numeric_date(text);
  if (numeric.isValid()) return numeric;
  const QLocale locale;
  const QDate longForm = locale.toDate(text, QLocale::LongFormat);
  if (longForm.isValid()) return longForm;
  return locale.toDate(text, QLocale::ShortFormat);
}

bool is_marker(const QString& marker, const QString& text) {
  return !text.isEmpty() && marker.compare(text, Qt::CaseInsensitive) == 0;
}

// "h:m[:s]" with an optional AM/PM marker.
QTime clock_time(const QString& text) {
  static const QRegularExpression kClock(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([^\\d\\s:]*)$"));
  const QRegularExpressionMatch m = kClock.match(text);
  if (!m.hasMatch()) return QTime();
  int h = m.captured(1).toInt();
  const int min = m.captured(2).toInt();
  const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  const QString marker = m.captured(4);
  if (!marker.isEmpty()) {
    const QLocale locale;
    const bool am = is_marker(marker, QStringLiteral("AM")) || is_marker(marker, locale.amText());
    const bool pm = is_marker(marker, QStringLiteral("PM")) || is_marker(marker, locale.pmText());
    // A marker needs a 12-hour clock value, so "13:00 PM" and unknown markers are refused.
    if ((!am && !pm) || h < 1 || h > 12) return QTime();
    // The remainder turns 12 into 0 before the afternoon is added: 12:30 AM is 00:30, 12:30 PM
    // stays 12:30 and 7 PM is 19.
    h = h % 12 + (pm ? 12 : 0);
  }
  if (h > 23 || min > 59 || s > 59) return QTime();
  return QTime(h, min, s);
}

}  // namespace

QString date_text(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString time_text(const QTime& time) { return time.toString(QStringLiteral("HH:mm:ss")); }

QDate read_date(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QDate();
  // The whole text is tried before it is split, because a long date form may itself contain
  // blanks.
  const QDate whole = whole_date(t);
  if (whole.isValid()) return whole;
  const int blank = t.indexOf(QLatin1Char(' '));
  if (blank < 0) return QDate();
  const QDate first = numeric_date(t.left(blank));
  if (first.isValid() && clock_time(t.mid(blank + 1).trimmed()).isValid()) return first;
  return QDate();
}

QTime read_time(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QTime();
  const QTime clock = clock_time(t);
  if (clock.isValid()) return clock;
  const int blank = t.indexOf(QLatin1Char(' '));
  // Once a numeric date stands before the blank, the rest must be a time; a bad rest gives an
  // invalid result, not midnight.
  if (blank > 0 && numeric_date(t.left(blank)).isValid()) return clock_time(t.mid(blank + 1).trimmed());
  if (whole_date(t).isValid()) return QTime(0, 0, 0);
  return QTime();
}

QDate stored_date(const QString& text) {
  static const QRegularExpression kForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  // The pattern fixes the digit counts and fromString then checks the calendar, so "2024-02-30"
  // passes the first test and fails the second.
  if (!kForm.match(text).hasMatch()) return QDate();
  return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QTime stored_time(const QString& text) {
  static const QRegularExpression kForm(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$"));
  if (!kForm.match(text).hasMatch()) return QTime();
  return QTime::fromString(text, QStringLiteral("HH:mm:ss"));
}

}  // namespace schedule
