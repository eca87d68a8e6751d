#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "common/linefiles.h"
#include "common/state.h"
#include "tests/support/test_support.h"

using namespace common;
using testsupport::read_file;
using testsupport::write_file;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// Reads every line of a file through the readers' loop, on a set of
// numbered files of its own.
QStringList read_lines(const QString& path, int mode, bool ini = false, QStringList* keys = nullptr) {
  NumberedLineFiles files;
  QStringList out;
  const int f = files.free_file();
  files.OpenTextIn(path, f, mode);
  while (!files.text_eof(f)) {
    if (files.error_number() != 0) break;
    if (ini) {
      if (files.ReadIniLine(f)) {
        out << files.IniLine;
        if (keys) *keys << files.IniKey;
      }
    } else {
      files.ReadTextLine(f);
      out << files.IniLine;
    }
  }
  files.CloseText(f);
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
  NumberedLineFiles files;  // the numbered routines' set of this test
};

TEST_F(LineFiles, ReadingModes) {
  const QByteArray bom("\xEF\xBB\xBF");
  const QByteArray body = "key=caf\xC3\xA9\r\nb=\xE9\r\n";
  struct Case {
    QByteArray bytes;
    int mode;
    QString first;
    QString second;
  };
  const QString utf = QStringLiteral("key=caf\u00E9");
  const QString ansi = QStringLiteral("key=caf\u00C3\u00A9");
  for (const Case& c :
       {Case{body, 1, utf, QStringLiteral("b=\uFFFD")}, Case{body, 0, ansi, QStringLiteral("b=\u00E9")},
        Case{bom + body, 0, utf, QStringLiteral("b=\uFFFD")}, Case{bom + body, 1, utf, QStringLiteral("b=\uFFFD")},
        Case{bom + body, 2, QChar(0xFEFF) + utf, QStringLiteral("b=\uFFFD")},
        Case{bom + body, 3, QStringLiteral("\u00EF\u00BB\u00BF") + ansi, QStringLiteral("b=\u00E9")},
        Case{body, 7, ansi, QStringLiteral("b=\u00E9")}}) {
    ASSERT_TRUE(write_file(path, c.bytes));
    const QStringList lines = read_lines(path, c.mode);
    ASSERT_EQ(lines.size(), 2) << c.mode;
    EXPECT_EQ(lines[0], c.first) << "mode " << c.mode;
    EXPECT_EQ(lines[1], c.second) << "mode " << c.mode;
  }
}

TEST_F(LineFiles, ByteOrderMarkOnlyOnTheFirstLine) {
  ASSERT_TRUE(write_file(path,
                         "a\r\n\xEF\xBB\xBF"
                         "b\r\n"));
  const QStringList lines = read_lines(path, 0);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1], QStringLiteral("\u00EF\u00BB\u00BFb"));
}

TEST_F(LineFiles, LineEnds) {
  struct Case {
    QByteArray bytes;
    QStringList lines;
  };
  for (const Case& c : {Case{"a\r\nb\r\n", {"a", "b"}}, Case{"a\rb", {"a", "b"}}, Case{"a\nb\nc", {"a\nb\nc"}},
                        Case{"a\r\n\r\nb", {"a", "", "b"}}, Case{"", {}}, Case{"a\r\r\n", {"a", ""}}}) {
    ASSERT_TRUE(write_file(path, c.bytes));
    EXPECT_EQ(read_lines(path, 3), c.lines) << c.bytes.toStdString();
  }
}

TEST_F(LineFiles, KeyValueLines) {
  ASSERT_TRUE(write_file(path,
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
  const QStringList values = read_lines(path, 0, true, &keys);
  EXPECT_EQ(keys, QStringList({"word", "single", "a", "\tKey\t", "[DATA]", "Name"}));
  EXPECT_EQ(values, QStringList({"", "", "b = c", "\tvalue\t", "", "Padded"}));
}

TEST_F(LineFiles, MissingFileReadsAsEmpty) {
  EXPECT_TRUE(read_lines(dir.path() + "/missing.ini", 0, true).isEmpty());
  const int f = files.free_file();
  files.OpenTextIn(dir.path() + "/missing.ini", f, 0);
  EXPECT_EQ(files.error_number(), -1);
  EXPECT_TRUE(files.text_eof(f));
  files.CloseText(f);
}

TEST_F(LineFiles, NamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(write_file(path, "x=1\r\n"));
  EXPECT_EQ(read_lines(dir.path() + "/SETTINGS.INI", 0, true), QStringList({"1"}));
}

TEST_F(LineFiles, WritingModes) {
  struct Case {
    int mode;
    QByteArray bytes;
  };
  for (const Case& c : {Case{1, "\xEF\xBB\xBFk=\xC3\xA9\r\nx\r\n"}, Case{0, "\xEF\xBB\xBFk=\xC3\xA9\r\nx\r\n"},
                        Case{2, "k=\xC3\xA9\r\nx\r\n"}, Case{3, "k=\xE9\r\nx\r\n"}}) {
    const int f = files.free_file();
    files.OpenTextOut(path, f, c.mode);
    files.WriteTextLine(f, QStringLiteral("k=\u00E9"));
    files.WriteTextLine(f, QStringLiteral("x"));
    files.CloseText(f);
    EXPECT_EQ(read_file(path), c.bytes) << "mode " << c.mode;
  }
  const int f = files.free_file();
  files.OpenTextOut(path, f, 1);
  files.CloseText(f);
  EXPECT_EQ(read_file(path).size(), 0);
  EXPECT_FALSE(files.TextUtf8);
  EXPECT_FALSE(files.TextBomPending);
}

TEST_F(LineFiles, AnsiWritesQuestionMarks) {
  const int f = files.free_file();
  files.OpenTextOut(path, f, 3);
  files.WriteTextLine(f, QStringLiteral("\u20AC\u0416\U0001F600"));
  files.CloseText(f);
  EXPECT_EQ(read_file(path), QByteArray("\x80??\r\n"));
}

TEST_F(LineFiles, FailedSaveKeepsThePreviousFile) {
  ASSERT_TRUE(write_file(path, "old=1\r\n"));
  // The file is replaced only when it is closed complete.
  const int f = files.free_file();
  files.OpenTextOut(path, f, 1);
  files.WriteTextLine(f, QStringLiteral("new=1"));
  EXPECT_EQ(read_file(path), QByteArray("old=1\r\n"));
  files.CloseText(f);
  EXPECT_EQ(read_file(path), QByteArray("\xEF\xBB\xBFnew=1\r\n"));

  // A folder in the way of the new file: the old one stays, the error is left.
  const QString blocked = dir.path() + "/blocked.ini";
  ASSERT_TRUE(write_file(blocked, "keep\r\n"));
  const int g = files.free_file();
  files.OpenTextOut(dir.path() + "/nofolder/x.ini", g, 1);
  files.WriteTextLine(g, QStringLiteral("lost"));
  files.CloseText(g);
  EXPECT_NE(files.error_number(), 0);
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/nofolder"));
  files.clear_error();
  EXPECT_EQ(testsupport::entries(dir.path()), QStringList({"blocked.ini", "settings.ini"}));
}

TEST_F(LineFiles, ALinkUnderASettingsFileOrItsTemporaryIsReplacedNotFollowed) {
  const QString outside = dir.path() + "/outside/";
  const QString whole = dir.path() + "/whole.ini";
  ASSERT_TRUE(QDir().mkpath(outside));
  ASSERT_TRUE(write_file(outside + "victim", "keep"));
  for (const bool temporary : {false, true}) {
    // A link under the final name, or under the writer's temporary name.
    const auto planted = [&](const QString& file) {
      const QFileInfo info(file);
      return info.path() + "/" + (temporary ? "." + info.fileName() + ".part" : info.fileName());
    };
    const char* under = temporary ? "temporary" : "final name";
    QFile::remove(path);
    QFile::remove(whole);
    ASSERT_TRUE(QFile::link(outside + "victim", planted(path)));
    ASSERT_TRUE(QFile::link(outside + "victim", planted(whole)));
    LineFile file;
    file.open_out(path, kTextUtf8);
    file.writeLine(QStringLiteral("k=v"));
    file.close();
    EXPECT_TRUE(file.ok());
    EXPECT_EQ(WriteFileText(whole, QByteArray("w\r\n")), 0);
    EXPECT_EQ(read_file(path), "k=v\r\n") << under;
    EXPECT_EQ(read_file(whole), "w\r\n") << under;
    EXPECT_FALSE(QFileInfo(path).isSymLink() || QFileInfo(whole).isSymLink()) << under;
    EXPECT_EQ(read_file(outside + "victim"), "keep") << under;
    EXPECT_EQ(testsupport::entries(dir.path()), QStringList({"outside", "settings.ini", "whole.ini"})) << under;
  }
}

// The files read as UTF-8 (language files, the package catalogue, every
// file behind a byte-order mark) decode through the one strict decoder.
TEST_F(LineFiles, AUtf8FileReadsOverlongFormsAsNoCharacters) {
  ASSERT_TRUE(write_file(path,
                         "\xEF\xBB\xBFTemplate=1,a\xC0\xAF"
                         "b\r\nCaption=\xE0\x80\xAE\xED\xA0\x80\r\n"));
  LineFile file;
  file.open_in(path, kTextDetect);
  ASSERT_TRUE(file.read_ini_line());
  EXPECT_EQ(file.IniLine, QStringLiteral("1,a\uFFFD"
                                         "b"));
  ASSERT_TRUE(file.read_ini_line());
  EXPECT_EQ(file.IniLine, QStringLiteral("\uFFFD\uFFFD"));
}

// Each open file keeps its own encoding, error state and results, through
// reader objects and through the numbered routines alike.
TEST_F(LineFiles, TwoFilesAreReadAtOnce) {
  const QString ansi = dir.path() + "/ansi.ini";
  ASSERT_TRUE(write_file(path, "\xEF\xBB\xBFk1=caf\xC3\xA9\r\nk2=\xE2\x82\xAC\r\n"));
  ASSERT_TRUE(write_file(ansi, "a1=caf\xE9\r\na2=\x80\r\n"));
  const QStringList wanted = {"k1=caf\u00E9", "a1=caf\u00E9", "k2=\u20AC", "a2=\u20AC"};

  LineFile utf;
  LineFile plain;
  utf.open_in(path, kTextDetect);
  plain.open_in(ansi, kTextAnsi);
  QStringList read;
  while (!utf.at_end() || !plain.at_end()) {
    ASSERT_TRUE(utf.ok() && plain.ok());
    ASSERT_TRUE(utf.read_ini_line());
    ASSERT_TRUE(plain.read_ini_line());
    read << utf.IniKey + "=" + utf.IniLine << plain.IniKey + "=" + plain.IniLine;
  }
  EXPECT_EQ(read, wanted);

  // The same with two numbered files: the ANSI file opened after the UTF-8
  // one does not change how the UTF-8 one is decoded.
  const int u = files.free_file();
  files.OpenTextIn(path, u, kTextDetect);
  const int a = files.free_file();
  files.OpenTextIn(ansi, a, kTextAnsi);
  ASSERT_NE(u, a);
  read.clear();
  for (int line = 0; line < 2; ++line) {
    files.ReadIniLine(u);
    read << files.IniKey + "=" + files.IniLine;
    files.ReadIniLine(a);
    read << files.IniKey + "=" + files.IniLine;
  }
  EXPECT_TRUE(files.text_eof(u) && files.text_eof(a));
  files.CloseText(a);
  files.CloseText(u);
  EXPECT_EQ(files.error_number(), 0);
  EXPECT_EQ(read, wanted);
}

// A read whose loop lets the event loop run meets a handler that reads
// other files, through the numbered routines and through a reader of its
// own, in another encoding: every read gets its own lines.
TEST_F(LineFiles, AHandlerRunDuringAReadReadsItsOwnFile) {
  const QString other = dir.path() + "/other.ini";
  ASSERT_TRUE(write_file(path, "a=\xE9\r\nb=2\r\nc=3\r\n"));                       // ANSI
  ASSERT_TRUE(write_file(other, "\xEF\xBB\xBFx=\xC3\xA9\r\ny=\xE2\x82\xAC\r\n"));  // UTF-8
  QStringList handlerNumbered;
  QStringList handlerOwn;
  int handlerRuns = 0;
  QTimer::singleShot(0, [&] {
    ++handlerRuns;
    handlerNumbered = read_lines(other, kTextDetect, true);
    LineFile f;
    f.open_in(other, kTextDetect);
    while (!f.at_end() && f.ok()) {
      if (f.read_ini_line()) handlerOwn << f.IniKey + "=" + f.IniLine;
    }
    // Leaves an error in a file of its own, which the reader below does
    // not see.
    LineFile missing;
    missing.open_in(dir.path() + "/missing.ini", kTextDetect);
    EXPECT_EQ(missing.error_number(), kErrFileMissing);
  });

  LineFile reader;
  reader.open_in(path, kTextAnsi);
  QStringList read;
  while (!reader.at_end() && reader.ok()) {
    if (!reader.read_ini_line()) continue;
    QCoreApplication::processEvents();  // the wait of a long read
    read << reader.IniKey + "=" + reader.IniLine;
  }
  reader.close();
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_EQ(read, QStringList({"a=\u00E9", "b=2", "c=3"}));
  EXPECT_EQ(handlerNumbered, QStringList({"\u00E9", "\u20AC"}));
  EXPECT_EQ(handlerOwn, QStringList({"x=\u00E9", "y=\u20AC"}));
}

TEST_F(LineFiles, ReaderObjectErrorsAndUnclosedWrites) {
  LineFile missing;
  missing.open_in(dir.path() + "/missing.ini", kTextDetect);
  EXPECT_EQ(missing.error_number(), kErrFileMissing);
  EXPECT_TRUE(missing.at_end());
  EXPECT_EQ(missing.error_number(), kErrBadFileNumber);

  ASSERT_TRUE(write_file(path, "old=1\r\n"));
  LineFile in;
  in.open_in(path, kTextDetect);
  in.open_in(path, kTextDetect);  // open already: stays open on its first line
  EXPECT_EQ(in.error_number(), kErrFileAlreadyOpen);
  in.clear_error();
  ASSERT_TRUE(in.read_ini_line());
  EXPECT_EQ(in.IniKey, "old");

  {
    // A writer dropped before its close (an exception, say) leaves the old file.
    LineFile out;
    out.open_out(path, kTextUtf8Bom);
    out.writeLine("new=1");
  }
  EXPECT_EQ(read_file(path), QByteArray("old=1\r\n"));
}

TEST(Utf8, EncodeTable) {
  struct Case {
    QString text;
    const char* bytes;
  };
  for (const Case& c : {Case{QStringLiteral("\u00E9\u20AC"), "c3a9e282ac"}, Case{QStringLiteral("A"), "41"},
                        Case{QStringLiteral("\u07FF\u0800\uFFFF"), "dfbfe0a080efbfbf"},
                        Case{QStringLiteral("\U0001F600"), "f09f9880"}, Case{QString(QChar(0xD83D)), "eda0bd"}}) {
    EXPECT_EQ(Utf8Encode(c.text), hex(c.bytes)) << c.bytes;
    EXPECT_EQ(Utf8Bytes(c.text), hex(c.bytes)) << c.bytes;
  }
}

TEST(Utf8, DecodeTable) {
  struct Case {
    const char* bytes;
    QString text;
  };
  for (const Case& c : {Case{"c3a9e282ac", QStringLiteral("\u00E9\u20AC")}, Case{"41", QStringLiteral("A")},
                        Case{"c280dfbfe0a080efbfbf", QStringLiteral("\u0080\u07FF\u0800\uFFFF")},
                        Case{"f09f9880", QStringLiteral("\U0001F600")}, Case{"f48fbfbf", QStringLiteral("\U0010FFFF")},
                        Case{"eda0bdedb880", QStringLiteral("\U0001F600")},  // as older files hold it
                        Case{"ed9fbfee8080", QStringLiteral("\uD7FF\uE000")}}) {
    bool valid = false;
    EXPECT_EQ(Utf8Decode(hex(c.bytes), &valid), c.text) << c.bytes;
    EXPECT_TRUE(valid) << c.bytes;
  }
}

// Each unsound sequence becomes one U+FFFD between what stands around it:
// no overlong form turns into the character it disguises ("/", ".", NUL,
// CR), no lone surrogate gets through.
TEST(Utf8, UnsoundSequencesBecomeOneReplacementEach) {
  const char* bad[] = {
      "c0af",          // "/" in two bytes
      "e080af",        // "/" in three
      "f08080af",      // "/" in four
      "c0ae",          // "."
      "c080",          // NUL
      "c08d",          // CR
      "c1bf",          // the last two-byte overlong form
      "e09fbf",        // U+07FF in three bytes
      "f08fbfbf",      // U+FFFF in four bytes
      "eda080",        // a lone high surrogate
      "edbfbf",        // a lone low surrogate
      "edb880eda0bd",  // a low before a high
      "f4908080",      // above U+10FFFF
      "f5808080",      // a lead byte no character has
      "f8888080",      // five bytes
      "80",            // a stray continuation byte
      "c3a9a9",        // too long
      "e282",          // cut short
      "ff",
  };
  for (const char* sequence : bad) {
    bool valid = true;
    const QString text = Utf8Decode(hex("2f") + hex(sequence) + hex("41"), &valid);
    EXPECT_FALSE(valid) << sequence;
    // A pair of lone surrogates in the wrong order gives one replacement each.
    const QString middle = QString(sequence == std::string("edb880eda0bd") ? 2 : 1, QChar(0xFFFD));
    EXPECT_EQ(text, QStringLiteral("/") + middle + QStringLiteral("A")) << sequence;
  }
}

TEST_F(LineFiles, EmojiSurviveARoundTrip) {
  const QString text = QStringLiteral("Caf\u00E9 \U0001F600 \u20AC \U0001F1E9\U0001F1EA");
  const int f = files.free_file();
  files.OpenTextOut(path, f, 1);
  files.WriteTextLine(f, QStringLiteral("Text = ") + text);
  files.CloseText(f);
  EXPECT_EQ(QString::fromUtf8(read_file(path).mid(3)), QStringLiteral("Text = ") + text + "\r\n");
  EXPECT_EQ(read_lines(path, 0, true), QStringList({text}));
}

TEST(Utf8, CharCode) {
  EXPECT_EQ(CharCode(-1), 65535);
  EXPECT_EQ(CharCode(65), 65);
  EXPECT_EQ(CharCode(static_cast<int16_t>(-32768)), 32768);
}

TEST_F(LineFiles, WholeFiles) {
  EXPECT_EQ(ReadFileText(dir.path() + "/missing"), QByteArray());
  const QByteArray bytes("a\r\n\x00\xFF", 5);
  EXPECT_EQ(WriteFileText(path, bytes), 0);
  EXPECT_EQ(read_file(path), bytes);
  EXPECT_EQ(ReadFileText(path), bytes);
  EXPECT_EQ(WriteFileText(path, QStringLiteral("\u00E9")), 0);
  EXPECT_EQ(read_file(path), QByteArray("\xE9"));
  EXPECT_EQ(WriteFileText(path, QByteArray()), 0);
  EXPECT_NE(WriteFileText(dir.path() + "/nofolder/x", bytes), 0);  // the failure is the result
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/nofolder"));
  EXPECT_EQ(read_file(path).size(), 0);
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_EQ(ansi_text(ReadFileText(dir.path() + "/SETTINGS.ini")), QString());
}

TEST(GetKeyValue, Table) {
  const QString text = QStringLiteral(
      "[DATA]\r\nTemplate = Shop A \r\nTemplateTID=x1.tid\r\n  Indented = no\r\n"
      "Two  = no\r\nlast=end");
  struct Case {
    const char* key;
    const char* value;
  };
  for (const Case& c : {Case{"template", "Shop A"}, Case{"TEMPLATETID", "x1.tid"}, Case{"indented", ""},
                        Case{"two", ""}, Case{"last", "end"}, Case{"missing", ""}, Case{"[data]", ""}}) {
    EXPECT_EQ(GetKeyValue(text, QString::fromUtf8(c.key)), QString::fromUtf8(c.value)) << c.key;
  }
  // The first line of the text is a line like every other.
  EXPECT_EQ(GetKeyValue(QStringLiteral("Template = T1\r\nx=1"), QStringLiteral("template")), QStringLiteral("T1"));
  // The value keeps its case.
  EXPECT_EQ(GetKeyValue(QStringLiteral("\r\nK=MiXeD"), QStringLiteral("k")), QStringLiteral("MiXeD"));
}
