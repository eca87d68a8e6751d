#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/linefiles.h"
#include "common/state.h"
#include "tests/support/test_support.h"

using namespace common;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// Reads every line of a file through the readers' loop.
QStringList readLines(const QString& path, int mode, bool ini = false, QStringList* keys = nullptr) {
  QStringList out;
  const int f = FreeFile();
  OpenTextIn(path, f, mode);
  while (!TextEOF(f)) {
    if (ErrNumber() != 0) break;
    if (ini) {
      if (ReadIniLine(f)) {
        out << state().text.IniLine;
        if (keys) *keys << state().text.IniKey;
      }
    } else {
      ReadTextLine(f);
      out << state().text.IniLine;
    }
  }
  CloseText(f);
  return out;
}

}  // namespace

class LineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.path() + "/settings.ini";
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(LineFiles, ReadingModes) {
  const QByteArray bom("\xEF\xBB\xBF");
  const QByteArray body = "key=caf\xC3\xA9\r\nb=\xE9\r\n";
  struct Case { QByteArray bytes; int mode; QString first; QString second; };
  const QString utf = QStringLiteral("key=caf\u00E9");
  const QString ansi = QStringLiteral("key=caf\u00C3\u00A9");
  for (const Case& c : {Case{body, 1, utf, QStringLiteral("b=\uFFFD")},
                        Case{body, 0, ansi, QStringLiteral("b=\u00E9")},
                        Case{bom + body, 0, utf, QStringLiteral("b=\uFFFD")},
                        Case{bom + body, 1, utf, QStringLiteral("b=\uFFFD")},
                        Case{bom + body, 2, QChar(0xFEFF) + utf, QStringLiteral("b=\uFFFD")},
                        Case{bom + body, 3, QStringLiteral("\u00EF\u00BB\u00BF") + ansi, QStringLiteral("b=\u00E9")},
                        Case{body, 7, ansi, QStringLiteral("b=\u00E9")}}) {
    ASSERT_TRUE(writeFile(path, c.bytes));
    const QStringList lines = readLines(path, c.mode);
    ASSERT_EQ(lines.size(), 2) << c.mode;
    EXPECT_EQ(lines[0], c.first) << "mode " << c.mode;
    EXPECT_EQ(lines[1], c.second) << "mode " << c.mode;
  }
}

TEST_F(LineFiles, ByteOrderMarkOnlyOnTheFirstLine) {
  ASSERT_TRUE(writeFile(path, "a\r\n\xEF\xBB\xBF" "b\r\n"));
  const QStringList lines = readLines(path, 0);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1], QStringLiteral("\u00EF\u00BB\u00BFb"));
}

TEST_F(LineFiles, LineEnds) {
  struct Case { QByteArray bytes; QStringList lines; };
  for (const Case& c : {Case{"a\r\nb\r\n", {"a", "b"}}, Case{"a\rb", {"a", "b"}}, Case{"a\nb\nc", {"a\nb\nc"}},
                        Case{"a\r\n\r\nb", {"a", "", "b"}}, Case{"", {}}, Case{"a\r\r\n", {"a", ""}}}) {
    ASSERT_TRUE(writeFile(path, c.bytes));
    EXPECT_EQ(readLines(path, 3), c.lines) << c.bytes.toStdString();
  }
}

TEST_F(LineFiles, KeyValueLines) {
  ASSERT_TRUE(writeFile(path,
                        "=word\r\n"
                        "single\r\n"
                        "a = b = c\r\n"
                        "  ;comment = x\r\n"
                        "\r\n"
                        "   \r\n"
                        "\tKey\t = \tvalue\t \r\n"
                        "[DATA]\r\n"
                        "Name=  Padded  \r\n"));
  QStringList keys;
  const QStringList values = readLines(path, 0, true, &keys);
  EXPECT_EQ(keys, QStringList({"word", "single", "a", "\tKey\t", "[DATA]", "Name"}));
  EXPECT_EQ(values, QStringList({"", "", "b = c", "\tvalue\t", "", "Padded"}));
}

TEST_F(LineFiles, MissingFileReadsAsEmpty) {
  SetErr(0);
  EXPECT_TRUE(readLines(dir.path() + "/missing.ini", 0, true).isEmpty());
  const int f = FreeFile();
  OpenTextIn(dir.path() + "/missing.ini", f, 0);
  EXPECT_EQ(ErrNumber(), -1);
  EXPECT_TRUE(TextEOF(f));
  CloseText(f);
}

TEST_F(LineFiles, NamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(writeFile(path, "x=1\r\n"));
  EXPECT_EQ(readLines(dir.path() + "/SETTINGS.INI", 0, true), QStringList({"1"}));
}

TEST_F(LineFiles, WritingModes) {
  struct Case { int mode; QByteArray bytes; };
  for (const Case& c : {Case{1, "\xEF\xBB\xBFk=\xC3\xA9\r\nx\r\n"}, Case{0, "\xEF\xBB\xBFk=\xC3\xA9\r\nx\r\n"},
                        Case{2, "k=\xC3\xA9\r\nx\r\n"}, Case{3, "k=\xE9\r\nx\r\n"}}) {
    const int f = FreeFile();
    OpenTextOut(path, f, c.mode);
    WriteTextLine(f, QStringLiteral("k=\u00E9"));
    WriteTextLine(f, QStringLiteral("x"));
    CloseText(f);
    EXPECT_EQ(readFile(path), c.bytes) << "mode " << c.mode;
  }
  const int f = FreeFile();
  OpenTextOut(path, f, 1);
  CloseText(f);
  EXPECT_EQ(readFile(path).size(), 0);
  EXPECT_FALSE(state().text.TextUtf8);
  EXPECT_FALSE(state().text.TextBomPending);
}

TEST_F(LineFiles, AnsiWritesQuestionMarks) {
  const int f = FreeFile();
  OpenTextOut(path, f, 3);
  WriteTextLine(f, QStringLiteral("\u20AC\u0416\U0001F600"));
  CloseText(f);
  EXPECT_EQ(readFile(path), QByteArray("\x80??\r\n"));
}

TEST_F(LineFiles, FailedSaveKeepsThePreviousFile) {
  ASSERT_TRUE(writeFile(path, "old=1\r\n"));
  // The file is replaced only when it is closed complete.
  const int f = FreeFile();
  OpenTextOut(path, f, 1);
  WriteTextLine(f, QStringLiteral("new=1"));
  EXPECT_EQ(readFile(path), QByteArray("old=1\r\n"));
  CloseText(f);
  EXPECT_EQ(readFile(path), QByteArray("\xEF\xBB\xBFnew=1\r\n"));

  // A folder in the way of the new file: the old one stays, the error is left.
  const QString blocked = dir.path() + "/blocked.ini";
  ASSERT_TRUE(writeFile(blocked, "keep\r\n"));
  const int g = FreeFile();
  OpenTextOut(dir.path() + "/nofolder/x.ini", g, 1);
  WriteTextLine(g, QStringLiteral("lost"));
  CloseText(g);
  EXPECT_NE(ErrNumber(), 0);
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/nofolder"));
  ClearErr();
  EXPECT_EQ(testsupport::entries(dir.path()), QStringList({"blocked.ini", "settings.ini"}));
}

TEST(Utf8, EncodeTable) {
  struct Case { QString text; const char* bytes; };
  for (const Case& c : {Case{QStringLiteral("\u00E9\u20AC"), "c3a9e282ac"}, Case{QStringLiteral("A"), "41"},
                        Case{QStringLiteral("\u07FF\u0800\uFFFF"), "dfbfe0a080efbfbf"},
                        Case{QStringLiteral("\U0001F600"), "f09f9880"},
                        Case{QString(QChar(0xD83D)), "eda0bd"}}) {
    EXPECT_EQ(Utf8Encode(c.text), hex(c.bytes)) << c.bytes;
    EXPECT_EQ(Utf8Bytes(c.text), hex(c.bytes)) << c.bytes;
  }
}

TEST(Utf8, DecodeTable) {
  struct Case { const char* bytes; QString text; };
  for (const Case& c : {Case{"c3a9e282ac", QStringLiteral("\u00E9\u20AC")}, Case{"80", QStringLiteral("\uFFFD")},
                        Case{"41c3", QStringLiteral("A\uFFFD")}, Case{"c080", QString(QChar(0))},
                        Case{"f09f9880", QStringLiteral("\U0001F600")},
                        Case{"eda0bdedb880", QStringLiteral("\U0001F600")},  // as older files hold it
                        Case{"c3a9a9", QStringLiteral("\uFFFD")}, Case{"f4908080", QStringLiteral("\uFFFD")},
                        Case{"f8888080 80", QStringLiteral("\uFFFD")}, Case{"e282", QStringLiteral("\uFFFD")}}) {
    EXPECT_EQ(Utf8Decode(hex(c.bytes)), c.text) << c.bytes;
  }
}

TEST_F(LineFiles, EmojiSurviveARoundTrip) {
  const QString text = QStringLiteral("Caf\u00E9 \U0001F600 \u20AC \U0001F1E9\U0001F1EA");
  const int f = FreeFile();
  OpenTextOut(path, f, 1);
  WriteTextLine(f, QStringLiteral("Text = ") + text);
  CloseText(f);
  EXPECT_EQ(QString::fromUtf8(readFile(path).mid(3)), QStringLiteral("Text = ") + text + "\r\n");
  EXPECT_EQ(readLines(path, 0, true), QStringList({text}));
}

TEST(Utf8, CharCode) {
  EXPECT_EQ(CharCode(-1), 65535);
  EXPECT_EQ(CharCode(65), 65);
  EXPECT_EQ(CharCode(static_cast<int16_t>(-32768)), 32768);
}

TEST_F(LineFiles, WholeFiles) {
  EXPECT_EQ(ReadFileText(dir.path() + "/missing"), QByteArray());
  const QByteArray bytes("a\r\n\x00\xFF", 5);
  WriteFileText(path, bytes);
  EXPECT_EQ(readFile(path), bytes);
  EXPECT_EQ(ReadFileText(path), bytes);
  WriteFileText(path, QStringLiteral("\u00E9"));
  EXPECT_EQ(readFile(path), QByteArray("\xE9"));
  WriteFileText(path, QByteArray());
  EXPECT_EQ(readFile(path).size(), 0);
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_EQ(AnsiText(ReadFileText(dir.path() + "/SETTINGS.ini")), QString());
}

TEST(GetKeyValue, Table) {
  const QString text = QStringLiteral("[DATA]\r\nTemplate = Shop A \r\nTemplateTID=x1.tid\r\n  Indented = no\r\n"
                                      "Two  = no\r\nlast=end");
  struct Case { const char* key; const char* value; };
  for (const Case& c : {Case{"template", "Shop A"}, Case{"TEMPLATETID", "x1.tid"}, Case{"indented", ""},
                        Case{"two", ""}, Case{"last", "end"}, Case{"missing", ""}, Case{"[data]", ""}}) {
    EXPECT_EQ(GetKeyValue(text, QString::fromUtf8(c.key)), QString::fromUtf8(c.value)) << c.key;
  }
  // The first line of the text is a line like every other.
  EXPECT_EQ(GetKeyValue(QStringLiteral("Template = T1\r\nx=1"), QStringLiteral("template")), QStringLiteral("T1"));
  // The value keeps its case.
  EXPECT_EQ(GetKeyValue(QStringLiteral("\r\nK=MiXeD"), QStringLiteral("k")), QStringLiteral("MiXeD"));
}
