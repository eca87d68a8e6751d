#pragma once
// Numbers, texts, lists and time stamps. Texts compare exactly unless said
// otherwise; a blank is U+0020 only and trimming never removes tabs.

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

#include "common/lists.h"

namespace common {

// high when value > high, otherwise the larger of value and low.
int32_t ClampLong(int32_t low, int32_t high, int32_t value);

// -1 when value is not 0, else 0.
int32_t ToBool(int32_t value);

// A date-time number (days and fractions of a day) in whole seconds, halves
// to the even one.
int64_t TimeToSeconds(double timeValue);

// The value's leading number: blanks, tabs and line feeds are ignored
// wherever they stand; sign, digits, decimal point and exponent are taken up
// to the first other character; 0 when the value does not begin with one.
double leading_number(const QString& text);

// The nearest whole number, halves to the even one, held to 32 bits.
int32_t round_long(double value);

// Cuts the first token off `text` at `delimiter`: one delimiter at the very
// start is dropped first; without a delimiter the token is the whole text and
// the text becomes empty; otherwise the text keeps what follows the
// delimiter's first character, without leading blanks.
void TakeToken(QString& text, QString& token, const QString& delimiter);

// The token of TakeToken; the text keeps the rest.
QString GetToken(QString& text, const QString& delimiter);

// True when the text is not empty and holds only ASCII letters and digits
// and the characters of `extra`.
bool ascii_word(const QString& text, const char* extra);

// The text without its leading and trailing blanks (U+0020 only).
QString trim_blanks(const QString& text);

// The text without its last `count` characters; empty when it is shorter.
QString CutRight(const QString& text, int count);

// The first `count` characters of the text, and the number of characters:
// a character beyond the basic plane (a pair of UTF-16 units) counts as one
// and is never cut in two; a unit of a broken pair counts as one.
QString first_characters(const QString& text, int count);
int character_count(const QString& text);

// The text between two double quotes.
QString Quoted(const QString& text);

// "YYYY-MM-DD HH:MM:SS" in local time.
QString TimeStamp(const QDateTime& moment);

// The locale's separators, read from its short formats: between hours and
// minutes (":" when it names none), and between the numbers of a date ("/"
// when it names none; blanks around it dropped).
QString time_separator(const QLocale& locale);
QString date_separator(const QLocale& locale);

// The number of the hexadecimal digits at the start of the text (either
// case); 0 when there are none.
int32_t HexVal(const QString& text);

// Upper-case hexadecimal digits (a negative value as its eight two's
// complement digits), padded with "0" on the left to `width`; never cut.
QString HexPad(int32_t value, int width);

// True when the whole text matches: '*' any run, '?' one character, every
// other character itself, with regard to case.
bool MatchWildcard(const QString& pattern, const QString& text);

void AddString(StringList& list, const QString& value);
// Appends the value as a whole number (halves to the even one).
void AddLong(LongList& list, double value);
// The first index from 1 holding the value; 0 when none does.
int FindLong(const LongList& list, int32_t value);
void AddLongUnique(LongList& list, double value);
// The index of the text, appended when it is not in the list yet.
int AddStringUnique(StringList& list, const QString& text);
// The first index whose element equals the text once its first `skip` and
// then its last `cut` characters are removed; an element too short for the
// cut never matches. 0 when none does.
int FindStringCut(const StringList& list, const QString& text, int skip, int cut);

}  // namespace common
