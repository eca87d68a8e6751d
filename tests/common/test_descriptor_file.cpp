/*
 * Checks the descriptor file format from both sides: DescriptorWriter builds the bytes, and
 * DescriptorText and DescriptorFields each read them back on their own. Well-formed files must
 * give the same values in both readings, while for damaged ones the tables pin down where the two
 * differ. The last test covers the rewriting of the template lines.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/descriptor_file.h"
#include "tests/support/test_support.h"

using common::DescriptorFields;
using common::DescriptorText;
using common::DescriptorWriter;

namespace {

// The bytes written to a file and read back by each program's reading.
struct Written {
  DescriptorText text;
  DescriptorFields fields;
};

// Stores the bytes unchanged in the given folder and reads that one file in both ways. Calling it
// again with the same folder replaces the file, so a table of cases can share one directory.
Written write_and_read(const QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.filePath(common::kDescriptorFile);
  EXPECT_TRUE(testsupport::write_file(path, bytes));
  Written w{DescriptorText::read(path), DescriptorFields()};
  w.fields.load(path);
  return w;
}

}  // namespace

TEST(DescriptorFile, WrittenLinesAreReadBackByBothProgramsAlike) {
  QTemporaryDir dir;
  DescriptorWriter writer(QStringLiteral(";Product description"));
  writer.add(QStringLiteral("TITLE"), QString::fromUtf8("K\xC3\xB6ln \xE2\x82\xAC 5"))
      .add(common::kTemplateIdKey, QStringLiteral("20260101120000001.tid"))
      .add(common::kTemplateKey, QStringLiteral("sub/lower third"));
  const DescriptorText text = writer.text();
  // Pins the exact layout: header line, section line, then the fields in the order added, with " =
  // " between key and value, CR LF line ends and UTF-8 text.
  EXPECT_EQ(text.bytes(), QByteArray(";Product description\r\n[DATA]\r\nTITLE = K\xC3\xB6ln \xE2\x82\xAC 5\r\n"
                                     "TemplateTID = 20260101120000001.tid\r\nTemplate = sub/lower third\r\n"));

  const Written back = write_and_read(dir, text.bytes());
  EXPECT_EQ(back.text, text);
  struct Case {
    QString key;
    QString value;
  };
  // "title" finds the line written as TITLE, so keys are looked up without regard to case. A key
  // that is not there gives an empty value, not an error.
  for (const Case& c : {Case{"title", QString::fromUtf8("K\xC3\xB6ln \xE2\x82\xAC 5")},
                        Case{common::kTemplateIdKey, "20260101120000001.tid"},
                        Case{common::kTemplateKey, "sub/lower third"}, Case{"missing", ""}}) {
    EXPECT_EQ(back.text.value(c.key), c.value) << c.key.toStdString();
    EXPECT_EQ(back.fields.value(c.key), c.value) << c.key.toStdString();
  }
  // The stored bytes stay one character per byte where asked.
  EXPECT_EQ(back.text.raw_value("TITLE"), QString::fromLatin1("K\xC3\xB6ln \xE2\x82\xAC 5"));
}

TEST(DescriptorFile, WriterFormsWithoutHeaderAndWithBlankLines) {
  EXPECT_EQ(DescriptorWriter().text().bytes(), QByteArray("[DATA]\r\n"));
  // blank() puts an empty line at its place in the chain: one directly after the section line, one
  // after the field.
  EXPECT_EQ(DescriptorWriter().blank().add("template", "t").blank().text().bytes(),
            QByteArray("[DATA]\r\n\r\ntemplate = t\r\n\r\n"));
  // A header given empty still stands as its own (empty) line.
  EXPECT_EQ(DescriptorWriter(QString()).text().bytes(), QByteArray("\r\n[DATA]\r\n"));
}

TEST(DescriptorFile, DamagedFilesReadAsFarAsTheyGo) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray bytes;
    QString setupTemplate;   // ZEB-Setup's value of "Template"
    QString pictorTemplate;  // KX-Pictor's
  };
  // Cases with NUL bytes pass an explicit length, because QByteArray would otherwise end at the
  // first NUL. In "NUL bytes" it is 8 for the section line, 12 up to the "a", then the NUL, the
  // "b" and CR LF: 24. The length must be changed along with the literal. "bare line feeds" and
  // "no section" are the cases where one reading finds the value and the other finds nothing.
  const Case cases[] = {
      {"byte-order mark before the key", "\xEF\xBB\xBFTemplate = a\r\n[DATA]\r\nTemplate = b\r\n", "b", "b"},
      {"bare line feeds", "[DATA]\nTemplate = a\n", "", "a"},
      {"no final line end", "[DATA]\r\nTemplate = a", "a", "a"},
      // ZEB-Setup marks the cut character, KX-Pictor leaves it out.
      {"cut inside a UTF-8 sequence", "[DATA]\r\nTemplate = Caf\xC3", QString::fromUtf8("Caf\xEF\xBF\xBD"), "Caf"},
      {"no section", "Template = a\r\n", "a", ""},
      {"empty", "", "", ""},
      // A line holding a NUL byte is damaged: it is passed over, the lines
      // after it are read.
      {"NUL bytes", QByteArray("[DATA]\r\nTemplate = a\0b\r\n", 24), "", ""},
      {"a NUL in a field's line", QByteArray("[DATA]\r\ntitle = before\0after\r\nTemplate = a\r\n", 44), "a", "a"},
      {"zeros of a torn write", QByteArray("[DATA]\r\nTemplate = a\r\nTemplateTi\0\0\0\0", 36), "a", "a"},
  };
  for (const Case& c : cases) {
    const Written back = write_and_read(dir, c.bytes);
    // Reading must not repair anything: the damaged bytes are kept as they were.
    EXPECT_EQ(back.text.bytes(), c.bytes) << c.name;
    EXPECT_EQ(back.text.value(common::kTemplateKey), c.setupTemplate) << c.name;
    EXPECT_EQ(back.fields.value(common::kTemplateKey), c.pictorTemplate) << c.name;
  }
  // Without its byte-order mark the first line's key is found.
  EXPECT_EQ(DescriptorText("\xEF\xBB\xBFTemplate = a\r\n").without_byte_order_mark().value("template"), "a");
  // A text that has no mark comes back unchanged.
  EXPECT_EQ(DescriptorText("Template = a\r\n").without_byte_order_mark().bytes(), "Template = a\r\n");
  // No file reads as an empty text and empty fields.
  DescriptorFields none;
  none.load(dir.filePath("missing.ini"));
  EXPECT_TRUE(DescriptorText::read(dir.filePath("missing.ini")).is_empty());
  EXPECT_TRUE(none.is_empty());
}

// The old Template, TemplateTID and TemplateTimeStamp lines are dropped and one new Template line
// is put at the end, wherever the old one stood. The other lines keep their order, but bare line
// feeds become CR LF. An empty text gets the Template line alone, without a section line.
TEST(DescriptorFile, RetargetedReplacesTheTemplateLinesOnly) {
  struct Case {
    const char* name;
    QByteArray in;
    QByteArray out;
  };
  const Case cases[] = {
      {"all three template lines",
       ";c\r\n[DATA]\r\nTemplateTID = x.tid\r\nTITLE = a\r\nTemplate = old\r\nTemplateTimeStamp = 1\r\n",
       ";c\r\n[DATA]\r\nTITLE = a\r\nTemplate = Neu \xC3\xBC\r\n"},
      {"any letter case and blanks", "[DATA]\r\n  TEMPLATE\t= old\r\ntemplatetid=y\r\n",
       "[DATA]\r\nTemplate = Neu \xC3\xBC\r\n"},
      {"bare line feeds and no final line end", "[DATA]\nTITLE = a\nTemplate = old",
       "[DATA]\r\nTITLE = a\r\nTemplate = Neu \xC3\xBC\r\n"},
      {"keys that only begin alike stay", "[DATA]\r\nTemplates = 2\r\nMyTemplate = 3\r\n",
       "[DATA]\r\nTemplates = 2\r\nMyTemplate = 3\r\nTemplate = Neu \xC3\xBC\r\n"},
      {"empty", "", "Template = Neu \xC3\xBC\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescriptorText(c.in).retargeted(QString::fromUtf8("Neu \xC3\xBC")).bytes(), c.out) << c.name;
  }
  // A descriptor already in the rewritten form is given back unchanged.
  const DescriptorText settled("[DATA]\r\nTITLE = a\r\nTemplate = t\r\n");
  // Holds because the Template line is already the last one and the line ends are CR LF, so a
  // second rewriting changes nothing.
  EXPECT_EQ(settled.retargeted("t"), settled);
}
