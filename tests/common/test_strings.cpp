/*
 * Checks the text, number, list and switch helpers of the common library, mostly with tables of
 * input and expected result. Several tests fix conventions that other code can build on: halves
 * round to the even number, lists are numbered from one with 0 for "not found", and switch names
 * come back in lower case. The tests share no state and need no files.
 */
#include <QDateTime>

#include <gtest/gtest.h>

#include "common/strings.h"
#include "common/switches.h"

using namespace common;

TEST(Strings, ClampLong) {
  struct Case {
    int32_t low, high, value, expected;
  };
  // With the limits the wrong way round the upper one wins: for 5 and 3, the value 4 is above 3
  // and gives 3, while 2 is not above 3 but below 5 and gives 5.
  for (const Case& c : {Case{1, 30, 0, 1}, Case{1, 30, 31, 30}, Case{1, 30, 15, 15}, Case{5, 3, 4, 3},
                        Case{5, 3, 10, 3}, Case{5, 3, 2, 5}}) {
    EXPECT_EQ(ClampLong(c.low, c.high, c.value), c.expected) << c.low << " " << c.high << " " << c.value;
  }
}

TEST(Strings, ToBoolAndTimeToSeconds) {
  EXPECT_EQ(ToBool(0), 0);
  // True is -1, whatever the nonzero input was.
  EXPECT_EQ(ToBool(7), -1);
  EXPECT_EQ(ToBool(-1), -1);
  // Times are fractions of a day: 10:45 is 36000 + 2700 = 38700 seconds. The product need not be
  // exact in binary, so the result is rounded and not cut. Whole days count too, as 1.5 shows.
  EXPECT_EQ(TimeToSeconds((10 * 3600 + 45 * 60) / 86400.0), 38700);
  EXPECT_EQ(TimeToSeconds((10 * 3600 + 45 * 60 + 40) / 86400.0), 38740);
  EXPECT_EQ(TimeToSeconds(1.5), 129600);
  EXPECT_EQ(TimeToSeconds(2.5 / 86400.0), 2);  // halves to the even one
  EXPECT_EQ(TimeToSeconds(3.5 / 86400.0), 4);
}

TEST(Strings, LeadingNumber) {
  struct Case {
    const char* text;
    double expected;
  };
  // Blanks, tabs and line ends are skipped even between digits, so "1 2 3" reads as 123. Reading
  // stops at the first character that cannot continue the number: "1.2.3" gives 1.2, and an "e"
  // without digits is ignored.
  for (const Case& c : {Case{"42", 42}, Case{"  -3.5x", -3.5}, Case{"1 2 3", 123}, Case{"\t7\n", 7}, Case{"abc", 0},
                        Case{"", 0}, Case{".5", 0.5}, Case{"1e3", 1000}, Case{"2E-1", 0.2}, Case{"1e", 1},
                        Case{"+8", 8}, Case{"1.2.3", 1.2}, Case{"-", 0}, Case{"12px", 12}}) {
    EXPECT_DOUBLE_EQ(leading_number(QString::fromUtf8(c.text)), c.expected) << c.text;
  }
  EXPECT_EQ(round_long(62.5), 62);
  EXPECT_EQ(round_long(63.5), 64);
  EXPECT_EQ(round_long(-0.5), 0);
  // A value beyond the 32-bit range stops at the largest number and does not wrap around.
  EXPECT_EQ(round_long(1e12), 2147483647);
}

TEST(Strings, TakeToken) {
  struct Case {
    const char* text;
    const char* delimiter;
    const char* token;
    const char* rest;
  };
  // A delimiter at the very start is dropped first, so "/a:1/b" gives "a:1". The text is then cut
  // at the next one, and blanks before the rest go. The delimiter ";-" is not matched as a whole:
  // "a;-b" is cut at the semicolon and leaves "-b".
  for (const Case& c : {Case{"/a:1/b", "/", "a:1", "b"}, Case{"abc", "/", "abc", ""}, Case{"1, 2", ",", "1", "2"},
                        Case{",x,y", ",", "x", "y"}, Case{"a=b=c", "=", "a", "b=c"}, Case{"a=", "=", "a", ""},
                        Case{"a;-b", ";-", "a", "-b"}, Case{"a, b", ", ", "a", "b"}, Case{"", ",", "", ""}}) {
    QString text = QString::fromUtf8(c.text);
    QString token;
    TakeToken(text, token, QString::fromUtf8(c.delimiter));
    EXPECT_EQ(token, QString::fromUtf8(c.token)) << c.text;
    EXPECT_EQ(text, QString::fromUtf8(c.rest)) << c.text;
  }
  QString text = QStringLiteral("x y z");
  EXPECT_EQ(GetToken(text, QStringLiteral(" ")), QStringLiteral("x"));
  EXPECT_EQ(text, QStringLiteral("y z"));
}

// The separators come from the locale's own short formats.
TEST(Strings, LocaleSeparators) {
  const struct {
    QLocale locale;
    const char* date;
    const char* time;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "/", ":"},
      {QLocale(QLocale::German, QLocale::Germany), ".", ":"},
      {QLocale(QLocale::Swedish, QLocale::Sweden), "-", ":"},
      {QLocale(QLocale::Finnish, QLocale::Finland), ".", "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    EXPECT_EQ(date_separator(c.locale), QString::fromLatin1(c.date));
    EXPECT_EQ(time_separator(c.locale), QString::fromLatin1(c.time));
  }
}

TEST(Strings, SmallTextRoutines) {
  EXPECT_EQ(CutRight(QStringLiteral("abcdef"), 2), QStringLiteral("abcd"));
  // Cutting more characters than there are gives an empty text and no error.
  EXPECT_EQ(CutRight(QStringLiteral("ab"), 3), QString());
  EXPECT_EQ(CutRight(QStringLiteral("ab"), 2), QString());
  EXPECT_EQ(Quoted(QStringLiteral("a b")), QStringLiteral("\"a b\""));
  EXPECT_EQ(TimeStamp(QDateTime(QDate(2017, 3, 5), QTime(7, 4, 9))), QStringLiteral("2017-03-05 07:04:09"));
  EXPECT_EQ(HexVal(QStringLiteral("0a")), 10);
  // Reading ends at the first character that is no hex digit, so "FfZ" counts as FF.
  EXPECT_EQ(HexVal(QStringLiteral("FfZ")), 255);
  EXPECT_EQ(HexVal(QStringLiteral("zz")), 0);
  EXPECT_EQ(HexPad(10, 2), QStringLiteral("0A"));
  // The width is a minimum: longer numbers are not cut, and -1 shows all eight digits of its
  // 32-bit form.
  EXPECT_EQ(HexPad(255, 1), QStringLiteral("FF"));
  EXPECT_EQ(HexPad(-1, 2), QStringLiteral("FFFFFFFF"));
  EXPECT_EQ(HexPad(0, 4), QStringLiteral("0000"));
}

// Characters, not UTF-16 units: a pair counts as one and is never cut in
// two; a unit of a broken pair counts as one.
TEST(Strings, FirstCharactersNeverCutAPair) {
  const QString pair = QString::fromUcs4(U"\U0001F600");
  const QChar high = pair.at(0), low = pair.at(1);
  struct Case {
    QString text;
    int count;
    QString first;
    int characters;
  };
  const Case cases[] = {
      {QStringLiteral("abcdef"), 4, QStringLiteral("abcd"), 6},
      {QStringLiteral("abc") + pair + QStringLiteral("d"), 4, QStringLiteral("abc") + pair, 5},
      {pair + pair + pair, 2, pair + pair, 3},
      {QStringLiteral("ab") + high, 3, QStringLiteral("ab") + high, 3},
      {QString(low) + QStringLiteral("ab"), 1, QString(low), 3},
      {QString(high) + QString(high) + low, 1, QString(high), 2},
      {QString(), 5, QString(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_characters(c.text, c.count), c.first) << c.text.toStdString();
    EXPECT_EQ(character_count(c.text), c.characters) << c.text.toStdString();
  }
}

TEST(Strings, MatchWildcard) {
  struct Case {
    const char* pattern;
    const char* text;
    bool expected;
  };
  // The pattern must cover the whole text and is compared with regard to case, unlike the file
  // masks of the folder listings. A "*" may stand for nothing, a "?" needs exactly one character,
  // and "*.*" really asks for a dot.
  for (const Case& c : {Case{"*.tid", "a.tid", true}, Case{"*.tid", "a.TID", false}, Case{"*", "", true},
                        Case{"*", "anything", true}, Case{"a?c", "abc", true}, Case{"a?c", "ac", false},
                        Case{"a*bc", "a", false}, Case{"", "", true}, Case{"", "a", false}, Case{"abc", "abcd", false},
                        Case{"a*b*c", "axxbyyc", true}, Case{"*.*", "noext", false}}) {
    EXPECT_EQ(MatchWildcard(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.expected)
        << c.pattern << " ~ " << c.text;
  }
}

TEST(Lists, NumberedFromOne) {
  StringList names;
  EXPECT_EQ(names.upper_bound(), 0);
  AddString(names, QStringLiteral("a"));
  // The result is the position of the text, whether it was just added or already there. Case makes
  // a difference, so "A" becomes a third entry.
  EXPECT_EQ(AddStringUnique(names, QStringLiteral("b")), 2);
  EXPECT_EQ(AddStringUnique(names, QStringLiteral("a")), 1);
  EXPECT_EQ(AddStringUnique(names, QStringLiteral("A")), 3);
  EXPECT_EQ(names.upper_bound(), 3);
  EXPECT_EQ(names[1], QStringLiteral("a"));
  // Reading past the end throws instead of adding an entry or returning an empty one.
  EXPECT_THROW(names[4], std::out_of_range);

  LongList numbers;
  AddLong(numbers, 2.5);
  AddLong(numbers, 3.5);
  AddLongUnique(numbers, 4.0);
  AddLongUnique(numbers, 2.0);
  ASSERT_EQ(numbers.upper_bound(), 2);  // 2.5 gives 2, 3.5 gives 4
  EXPECT_EQ(numbers[1], 2);
  EXPECT_EQ(numbers[2], 4);
  EXPECT_EQ(FindLong(numbers, 4), 2);
  EXPECT_EQ(FindLong(numbers, 9), 0);
}

TEST(Lists, FindStringCut) {
  StringList list;
  for (const char* s : {"x", "pellamA.end.state", "pellamB.end.state"}) AddString(list, QString::fromUtf8(s));
  // Each entry is compared without its first 6 and last 10 characters: of the 17 in
  // "pellamB.end.state", "pellam" and ".end.state" fall away and "B" is left.
  EXPECT_EQ(FindStringCut(list, QStringLiteral("B"), 6, 10), 3);
  EXPECT_EQ(FindStringCut(list, QStringLiteral("pellamA.end.state"), 0, 0), 2);
  EXPECT_EQ(FindStringCut(list, QStringLiteral("C"), 6, 10), 0);
  // "x" is shorter than the cut: it never matches, and nothing fails.
  EXPECT_EQ(FindStringCut(list, QString(), 0, 5), 0);
}

TEST(Switches, OneParserForEveryCommandLine) {
  struct Case {
    const char* text;
    QStringList switches;  // name "|" value
  };
  // The first two characters form the name, in lower case, and the rest is the value with its case
  // kept; this is why "/f:" gives the name "f:" and "lead" splits into "le" and "ad". A slash
  // starts a switch at the beginning of the line or after a blank.
  const Case cases[] = {
      {"/a /e", {"a|", "e|"}},
      {"/f:/tmp/A b.bin /B:3", {"f:|/tmp/A b.bin", "b:|3"}},  // a "/" inside a value stays
      {"lead /I:Some.INI", {"le|ad", "i:|Some.INI"}},         // text before the first switch
      {"  /qu1  /c:1\t", {"qu|1", "c:|1\t"}},                 // tokens trimmed of blanks only
      {"/a\t /e", {"a\t|", "e|"}},                            // "a" and a tab is no "/a"
      {"/ / x/y", {"x/|y"}},                                  // empty switches left out
      {"", {}},
  };
  for (const Case& c : cases) {
    QStringList got;
    for (const common::CommandSwitch& s : common::parse_switches(QString::fromUtf8(c.text))) {
      got << s.name + "|" + s.value;
    }
    EXPECT_EQ(got, c.switches) << c.text;
  }
  // The first piece is the text before the first switch, empty here. Pieces keep their blanks at
  // this level; trimming them is left to parse_switches.
  EXPECT_EQ(common::split_options("/a b/c /d"), QStringList({"", "a b/c ", "d"}));
}
