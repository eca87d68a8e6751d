// Field replacement, font dictionaries and the analysis collection, each
// on its own.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "common/descriptor_file.h"
#include "pictor/analysis.h"
#include "pictor/fonts.h"
#include "pictor/statelog.h"
#include "pictor/text_layer.h"
#include "tests/support/test_support.h"

using testsupport::write_file;

// Field names match in any case. A token whose field is missing, or that has no name at all, is
// replaced by nothing and still counts as replaced; a brace that is not closed stays as text and
// does not.
TEST(ReplaceFields, Cases) {
  common::DescriptorFields fields;
  QTemporaryDir dir;
  const QString path = dir.filePath("tv_descr.ini");
  ASSERT_TRUE(write_file(path, "[DATA]\r\nPRICE=12345\r\nA=x{B}\r\nB=2\r\n"));
  fields.load(path);
  struct Case {
    const char* text;
    const char* out;
    bool replaced;
  } cases[] = {
      {"Price {PRICE}", "Price 12345", true},
      {"Price {price}", "Price 12345", true},
      {"{MISSING}!", "!", true},
      {"{A}{B}", "x{B}2", true},  // values are not searched again
      {"no tokens {", "no tokens {", false},
      {"{}", "", true},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so that a true from the case before cannot pass for this one.
    bool replaced = false;
    EXPECT_EQ(pictor::replace_fields(QString::fromUtf8(c.text), fields, replaced), QString::fromUtf8(c.out)) << c.text;
    EXPECT_EQ(replaced, c.replaced) << c.text;
  }
}

TEST(FontDictionaries, ReadAndLookUp) {
  QTemporaryDir dir;
  const QString sys = dir.filePath("sys"), tpl = dir.filePath("tpl");
  QDir().mkpath(sys);
  QDir().mkpath(tpl);
  // A second equals sign makes the value empty, and the later Body wins. Names are kept to the
  // letter: "Spaced " with its blank is the key, so a lookup of "Spaced" finds nothing.
  ASSERT_TRUE(write_file(sys + "/fonts-dic.ini",
                         "\xEF\xBB\xBF;comment\r\nTitle=C:\\Fonts\\title.ttf\r\nBody=body.ttf ; note\r\n"
                         "Two=a=b\r\nSpaced = x.ttf\r\nBody=later.ttf\r\n"));
  ASSERT_TRUE(write_file(tpl + "/fonts-dic.ini", "Local=local.ttf\r\nEmpty=\r\n"));
  pictor::FontDictionaries fonts;
  fonts.load(sys, tpl);
  // A value from the template's dictionary comes back with the template folder in front; one from
  // the system dictionary comes back as written.
  EXPECT_EQ(fonts.lookup("Local"), (tpl + "/local.ttf").toStdString());
  EXPECT_EQ(fonts.lookup("Title"), "C:\\Fonts\\title.ttf");
  EXPECT_EQ(fonts.lookup("Body"), "later.ttf");
  EXPECT_EQ(fonts.lookup("Two"), "");
  EXPECT_EQ(fonts.lookup("Spaced"), "");
  EXPECT_EQ(fonts.lookup("Empty"), "");
  // used() holds the names asked for, found or not, with the value as the dictionary has it:
  // local.ttf here, not the full path that lookup returned.
  const pictor::FontDictionary expected = {{"Body", "later.ttf"},
                                           {"Empty", ""},
                                           {"Local", "local.ttf"},
                                           {"Spaced", ""},
                                           {"Title", "C:\\Fonts\\title.ttf"},
                                           {"Two", ""}};
  EXPECT_EQ(fonts.used(), expected);
  EXPECT_EQ(pictor::read_font_dictionary(sys + "/fonts-dic.ini").count("Spaced "), 1u);
  // Loading again starts a new record of used names.
  fonts.load(sys, tpl);
  EXPECT_TRUE(fonts.used().empty());
}

TEST(FontDictionaries, FoundInAnyCaseAndTheTemplatesNamesStayInItsFolder) {
  QTemporaryDir dir;
  const QString sys = dir.filePath("sys"), tpl = dir.filePath("tpl"), outside = dir.filePath("outside.ttf");
  QDir().mkpath(sys);
  QDir().mkpath(tpl + "/sub");
  // Both files exist, so a template value that is turned down is turned down for where it points,
  // not for a missing file.
  ASSERT_TRUE(write_file(outside, "font"));
  ASSERT_TRUE(write_file(tpl + "/sub/inner.ttf", "font"));
  ASSERT_TRUE(QFile::link(outside, tpl + "/linked.ttf"));
  ASSERT_TRUE(write_file(sys + "/FONTS-DIC.ini", "Up=..\\sys.ttf\r\nAbs=/sys/abs.ttf\r\nLink=/sys/link.ttf\r\n"));
  // Up climbs out by .., Abs is absolute, Link is a link to a file outside, and Back leaves the
  // folder once its backslashes are read as separators. Back has no system entry to fall back on,
  // so its lookup is empty. System values are not held to a folder: ..\sys.ttf passes as it is.
  ASSERT_TRUE(write_file(tpl + "/Fonts-Dic.INI", "Inner=sub/inner.ttf\r\nUp=../outside.ttf\r\nAbs=" + outside.toUtf8() +
                                                     "\r\nLink=linked.ttf\r\nBack=sub\\..\\..\\outside.ttf\r\n"));
  pictor::FontDictionaries fonts;
  fonts.load(sys, tpl);
  // A template value naming a file outside its folder counts as none: the
  // system dictionary answers.
  const std::pair<const char*, std::string> cases[] = {
      {"Inner", (tpl + "/sub/inner.ttf").toStdString()},
      {"Up", "..\\sys.ttf"},
      {"Abs", "/sys/abs.ttf"},
      {"Link", "/sys/link.ttf"},
      {"Back", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fonts.lookup(c.first), c.second) << c.first;
}

TEST(FontDictionaries, NamesAndPathsStayInUtf8) {
  // file names here are UTF-8 bytes: a font path is handed on as such
  QTemporaryDir dir;
  // The folder, the dictionary name and the font file each hold a letter of two UTF-8 bytes, so a
  // conversion to another encoding at one of these places would change the path compared below.
  const QString sys = dir.filePath("sys"), tpl = dir.filePath(QString::fromUtf8("mod\xC3\xA8le"));
  QDir().mkpath(sys);
  QDir().mkpath(tpl);
  ASSERT_TRUE(write_file(sys + "/fonts-dic.ini", "\xC3\x9Cni=/f/\xC3\xBCni.ttf\r\n"));
  ASSERT_TRUE(write_file(tpl + "/fonts-dic.ini", "T\xC3\xAFtle=t\xC3\xAFtle.ttf\r\n"));
  ASSERT_TRUE(write_file(tpl + QString::fromUtf8("/t\xC3\xAFtle.ttf"), "font"));
  pictor::FontDictionaries fonts;
  fonts.load(sys, tpl);
  EXPECT_EQ(fonts.lookup("T\xC3\xAFtle"), (tpl + QString::fromUtf8("/t\xC3\xAFtle.ttf")).toUtf8().toStdString());
  EXPECT_EQ(fonts.lookup("\xC3\x9Cni"), "/f/\xC3\xBCni.ttf");
  const pictor::FontDictionary expected = {{"T\xC3\xAFtle", "t\xC3\xAFtle.ttf"}, {"\xC3\x9Cni", "/f/\xC3\xBCni.ttf"}};
  EXPECT_EQ(fonts.used(), expected);
}

TEST(Analysis, UsedFilesReplaceOtherCasesAndLinks) {
  QTemporaryDir dir;
  const QString tpl = dir.filePath("tpl"), victim = dir.filePath("victim");
  QDir().mkpath(tpl);
  ASSERT_TRUE(write_file(victim, "keep"));
  ASSERT_TRUE(write_file(tpl + "/KEYS.USED", "old"));
  // Both links lead to a file outside the template folder: one has the name of a result, the other
  // that of the hidden part file. Writing through either would change the victim, so they have to
  // be replaced, not followed; afterwards the part file is gone as well.
  ASSERT_TRUE(QFile::link(victim, tpl + "/fonts-dic.used"));
  ASSERT_TRUE(QFile::link(victim, tpl + "/.KEYS.USED.part"));
  EXPECT_TRUE(pictor::writeUsedKeys(tpl, {"Field=A"}));
  EXPECT_TRUE(pictor::writeUsedFonts(tpl, {{"A", "b"}}));
  EXPECT_EQ(testsupport::entries(tpl), (QStringList{"KEYS.USED", "fonts-dic.used"}));
  // Only the end is compared. The line break in front shows that the entry starts a line of its
  // own behind other text.
  EXPECT_TRUE(testsupport::read_file(tpl + "/KEYS.USED").endsWith("\r\nField=A\r\n"));
  EXPECT_TRUE(testsupport::read_file(tpl + "/fonts-dic.used").endsWith("\r\nA=b\r\n"));
  EXPECT_EQ(testsupport::read_file(victim), "keep");
}

// Each token adds three entries: field, scope and value. The value ends at a second equals sign
// (A=b=c gives b), blanks are kept, and a token without a name or closing brace adds nothing.
// Visibility rules differ: splitFieldToken trims blanks and keeps B=C whole.
TEST(Analysis, TokensAsWritten) {
  QStringList keys;
  pictor::collect_tokens("Logo {A=b=c} {=x} {k} { sp = v }{open", "Name", keys);
  EXPECT_EQ(keys, QStringList({"Field=A", "Scope=Name", "Value=b", "Field=k", "Scope=Name", "Value=", "Field= sp ",
                               "Scope=Name", "Value= v "}));
}

TEST(Analysis, UsedFilesThatCannotBeWrittenAreReportedNotThrown) {
  // a folder that does not exist: nothing is written, nothing thrown, no
  // folder made
  QTemporaryDir dir;
  const QString missing = dir.path() + "/missing";
  // Starts as true, so the first false can only come from the call.
  bool written = true;
  EXPECT_NO_THROW(written = pictor::writeUsedKeys(missing, {"Field=A"}));
  EXPECT_FALSE(written);
  EXPECT_NO_THROW(written = pictor::writeUsedFonts(missing, {{"A", "b"}}));
  EXPECT_FALSE(written);
  EXPECT_FALSE(QFileInfo::exists(missing));
  // Hidden entries are listed too, or a part file with a leading dot would go unnoticed.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(Analysis, FontsOfTextLayersDrawnAsText) {
  // layers: a token text, a moved text without tokens, a still text without
  // tokens, a text moved in a state of no frame of the document
  Psd::Document doc;
  doc.frames.resize(2);
  // The layer stands at 5, so a state with x = 5 leaves it still and x = 9 moves it. A still text
  // without tokens needs no font, and neither does one moved in frame 7, which the document does
  // not have; "Still" and "Elsewhere" are therefore missing from the expected fonts.
  auto add = [&](const std::string& text, const std::string& font, int movedX, std::int32_t frameId = 0) {
    auto layer = std::make_unique<Psd::Layer>(0);
    layer->left = 5;
    layer->text = std::make_unique<Psd::TextInfo>();
    layer->text->text = text;
    Psd::TextStyle style;
    style.fontName = font;
    layer->text->styles.push_back(style);
    Psd::LayerFrameState state;
    state.x = movedX;
    state.frameId = frameId;
    layer->frameStates.push_back(state);
    doc.layers.push_back(std::move(layer));
  };
  add("Sum {SUM}", "Token", 5);
  add("Fixed", "Moved", 9);
  add("Fixed", "Still", 5);
  add("Fixed", "Elsewhere", 9, 7);
  // a second style run in a font of its own is drawn in it
  doc.layers.front()->text->styles.push_back(doc.layers.front()->text->styles.front());
  doc.layers.front()->text->styles.back().fontName = "Second";
  doc.layers.push_back(std::make_unique<Psd::Layer>(0));  // a pixel layer
  doc.layers.back()->name = "Logo {BRAND=acme}";
  QTemporaryDir dir;
  pictor::FontDictionaries fonts;
  // Has to come before collect_template, as load clears the used names. The folder has no
  // dictionary, so the fonts are recorded with empty values.
  fonts.load(dir.path(), dir.path());
  QStringList keys;
  pictor::collect_template(doc, fonts, keys);
  EXPECT_EQ(keys, QStringList({"Field=SUM", "Scope=Text", "Value=", "Field=BRAND", "Scope=Name", "Value=acme"}));
  const pictor::FontDictionary expected = {{"Moved", ""}, {"Second", ""}, {"Token", ""}};
  EXPECT_EQ(fonts.used(), expected);
}

TEST(TextImages, ALineThatCouldNotBeDrawnIsWarnedEachTimeItsTextIsDrawn) {
  // A layer's text image is made once for all its frames; the warning of a
  // line that could not be drawn is still written for every frame.
  QTemporaryDir dir;
  Psd::Layer layer(0);
  layer.text = std::make_unique<Psd::TextInfo>();
  layer.text->text = "{A}";
  pictor::TextImageCache cache;
  pictor::TextImage drawn;
  drawn.warnings = {"unable to draw the line"};
  // Put in by hand under the layer's address and 255, the same pair the calls below pass, so the
  // image comes from the cache and no font is needed. The layer must stay where it is while the
  // cache is in use.
  cache.images()[{&layer, 255}] = drawn;
  {
    // The log ends with this block, which gives the file its end name before it is read.
    morvo::StatelogFile log;
    log.open(dir.path().toStdString() + "/", "pictor");
    const common::DescriptorFields fields;
    pictor::FontDictionaries fonts;
    const QStringList folders;
    const pictor::TextLayerContext context{fields, fonts, folders, log, 100, 100, &cache};
    for (int frame = 0; frame < 2; ++frame) EXPECT_NE(pictor::text_image_for(layer, 255, false, context), nullptr);
  }
  const QString state = QString::fromUtf8(testsupport::read_file(dir.filePath("pictor.end.state")));
  EXPECT_EQ(state.count("WARNING: 3000: unable to draw the line\r\n"), 2) << state.toStdString();
}

TEST(Analysis, LayerNamesAreReadInTheirCodePage) {
  // a layer name holds Windows-1252 bytes: "Größe €"
  Psd::Document doc;
  doc.layers.push_back(std::make_unique<Psd::Layer>(0));
  // The byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so it tells
  // the two apart; in UTF-8 it becomes E2 82 AC. The literals are broken before the e because it
  // is a hex digit and would join the escape in front of it.
  doc.layers.back()->name =
      "Label {SIZE=Gr\xF6\xDF"
      "e \x80}";
  QTemporaryDir dir;
  pictor::FontDictionaries fonts;
  fonts.load(dir.path(), dir.path());
  QStringList keys;
  pictor::collect_template(doc, fonts, keys);
  EXPECT_EQ(keys, QStringList({"Field=SIZE", "Scope=Name",
                               QString::fromUtf8("Value=Gr\xC3\xB6\xC3\x9F"
                                                 "e \xE2\x82\xAC")}));
}
