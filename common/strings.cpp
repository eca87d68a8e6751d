/*
 * Turns text into numbers and back, cuts and trims texts, and searches lists whose entries count
 * from 1. Text becomes a 32-bit whole number in two steps: leading_number takes the number at the
 * front as a double, and round_long rounds and bounds it. The functions that add numbers to a list
 * go through round_long too, so a list is searched for the rounded value. TakeToken and GetToken
 * shorten the caller's text in place, so repeated calls walk through it.
 */
#include "common/strings.h"

#include "platform/names.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace common {

namespace {

QString trim_blanks_left(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  return text.mid(i);
}

}  // namespace

QString trim_blanks(const QString& text) {
  int a = 0;
  int b = text.size();
  while (a < b && text[a] == QLatin1Char(' ')) ++a;
  while (b > a && text[b - 1] == QLatin1Char(' ')) --b;
  return text.mid(a, b - a);
}

int32_t ClampLong(int32_t low, int32_t high, int32_t value) {
  if (value > high) return high;
  return value > low ? value : low;
}

int32_t ToBool(int32_t value) { return value != 0 ? -1 : 0; }

int64_t TimeToSeconds(double timeValue) { return static_cast<int64_t>(std::nearbyint(timeValue * 86400.0)); }

// Copies the characters that can belong to a number into `digits` and lets strtod convert the
// copy. As blanks are skipped, "1 234,5" is collected as "1234" and ends at the comma.
double leading_number(const QString& text) {
  std::string digits;
  bool seenDigit = false;
  bool seenPoint = false;
  bool seenExponent = false;
  bool exponentDigits = false;
  size_t exponentAt = 0;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
    const char a = c.toLatin1();
    if (a >= '0' && a <= '9') {
      digits += a;
      if (seenExponent) {
        exponentDigits = true;
      } else {
        seenDigit = true;
      }
    } else if ((a == '+' || a == '-') && (digits.empty() || (seenExponent && digits.size() == exponentAt))) {
      // A sign counts only as the very first character or directly after the "e": in "1e-3" the
      // size equals exponentAt at the "-", while in "1-3" the "-" ends the number.
      digits += a;
    } else if (a == '.' && !seenPoint && !seenExponent) {
      digits += a;
      seenPoint = true;
    } else if ((a == 'e' || a == 'E') && seenDigit && !seenExponent) {
      digits += 'e';
      seenExponent = true;
      exponentAt = digits.size();
    } else {
      break;
    }
  }
  // An exponent without digits is dropped together with its "e" and sign: "12e+" has exponentAt 3
  // and is cut to two characters, "12".
  if (seenExponent && !exponentDigits) digits.resize(exponentAt - 1);
  if (!seenDigit) return 0.0;
  const double v = std::strtod(digits.c_str(), nullptr);
  // A number too large for a double, such as "1e999", becomes infinite in strtod and counts as 0.
  return std::isfinite(v) ? v : 0.0;
}

int32_t round_long(double value) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  const double r = std::nearbyint(value);
  // The bounds are tested on the double, because casting a value outside the 32-bit range is
  // undefined. Within it, 2.5 gives 2 and 3.5 gives 4.
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

void TakeToken(QString& text, QString& token, const QString& delimiter) {
  // Only a delimiter of one character is dropped at the start: "/a/b" cut at "/" gives the token
  // "a" and leaves "b", while "//a" gives an empty token and leaves "a".
  if (delimiter.size() == 1 && text.startsWith(delimiter)) text.remove(0, 1);
  const int pos = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
  if (pos < 0) {
    token = text;
    text.clear();
    return;
  }
  token = text.left(pos);
  // Dropping the leading blanks makes a run of blanks act as one delimiter when the text is cut at
  // a blank.
  text = trim_blanks_left(text.mid(pos + 1));
}

bool ascii_word(const QString& text, const char* extra) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    const ushort u = c.unicode();
    const bool alnum = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    // Units above 127 are refused before the cast to char, which could otherwise turn them into a
    // character of `extra`.
    if (!alnum && (u > 127 || std::strchr(extra, static_cast<char>(u)) == nullptr)) return false;
  }
  return true;
}

QString GetToken(QString& text, const QString& delimiter) {
  QString token;
  TakeToken(text, token, delimiter);
  return token;
}

QString CutRight(const QString& text, int count) {
  if (count <= 0) return text;
  return text.size() < count ? QString() : text.left(text.size() - count);
}

namespace {

// The units of the character that starts at `at`: 2 for a whole pair.
int character_units(const QString& text, int at) {
  return text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

}  // namespace

QString first_characters(const QString& text, int count) {
  int units = 0;
  // `units` moves by whole characters while `taken` counts them, so a pair followed by "a" gives
  // two units for a count of 1.
  for (int taken = 0; taken < count && units < text.size(); ++taken) units += character_units(text, units);
  return text.left(units);
}

int character_count(const QString& text) {
  int count = 0;
  for (int units = 0; units < text.size(); ++count) units += character_units(text, units);
  return count;
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString TimeStamp(const QDateTime& moment) {
  return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// The characters after the first run of `letter` (either case) up to the
// next letter of the format.
QString separator_after(const QString& format, QChar letter) {
  int i = 0;
  while (i < format.size() && format[i].toLower() != letter) ++i;
  while (i < format.size() && format[i].toLower() == letter) ++i;
  // For "HH:mm" and "h" this collects ":"; it stays empty when the letter is missing or another
  // letter follows its run directly.
  QString separator;
  while (i < format.size() && !format[i].isLetter()) separator += format[i++];
  return separator;
}

}  // namespace

QString time_separator(const QLocale& locale) {
  const QString separator = separator_after(locale.timeFormat(QLocale::ShortFormat), QLatin1Char('h'));
  return separator.isEmpty() ? QStringLiteral(":") : separator;
}

QString date_separator(const QLocale& locale) {
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  // Stays null when the format has no letter. The first letter decides where to look, since
  // locales differ in order: "dd.MM.yyyy" is searched after "d" and gives ".".
  QChar first;
  for (const QChar c : format) {
    if (c.isLetter()) {
      first = c.toLower();
      break;
    }
  }
  const QString separator = first.isNull() ? QString() : trim_blanks(separator_after(format, first));
  return separator.isEmpty() ? QStringLiteral("/") : separator;
}

int32_t HexVal(const QString& text) {
  uint32_t v = 0;
  for (const QChar c : text) {
    const int d = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                  : (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
                      ? c.toLower().unicode() - 'a' + 10
                      : -1;
    if (d < 0) break;
    // Unsigned arithmetic wraps without undefined behaviour, so more than eight digits keep the
    // lowest 32 bits; "FFFFFFFF" comes out as -1.
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(v);
}

QString HexPad(int32_t value, int width) {
  // The cast to unsigned gives negative values their two's complement digits: -1 becomes
  // "FFFFFFFF" at width 4, while 10 becomes "000A".
  QString digits = QString::number(static_cast<uint32_t>(value), 16).toUpper();
  if (digits.size() < width) digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
  return digits;
}

bool MatchWildcard(const QString& pattern, const QString& text) {
  return platform::wildcard_match_exact(pattern, text);
}

void AddString(StringList& list, const QString& value) { list.append(value); }

void AddLong(LongList& list, double value) { list.append(round_long(value)); }

int FindLong(const LongList& list, int32_t value) {
  for (int i = 1; i <= list.upper_bound(); ++i) {
    if (list[i] == value) return i;
  }
  return 0;
}

void AddLongUnique(LongList& list, double value) {
  // The rounded value is looked up because that is what AddLong stores: 2.4 is not added to a list
  // that holds 2.
  if (FindLong(list, round_long(value)) == 0) AddLong(list, value);
}

int AddStringUnique(StringList& list, const QString& text) {
  for (int i = 1; i <= list.upper_bound(); ++i) {
    if (list[i] == text) return i;
  }
  list.append(text);
  return list.upper_bound();
}

int FindStringCut(const StringList& list, const QString& text, int skip, int cut) {
  for (int i = 1; i <= list.upper_bound(); ++i) {
    QString e = list[i];
    if (skip > 0) e = e.mid(skip);
    if (cut > 0) {
      // chop would empty a shorter element, which would then match an empty text. With skip 2 and
      // cut 4, "a:logo.png" is compared as "logo".
      if (e.size() < cut) continue;
      e.chop(cut);
    }
    if (e == text) return i;
  }
  return 0;
}

}  // namespace common
