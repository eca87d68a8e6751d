// Text wrapping, field replacement, font dictionaries and the analysis
// collection, each on its own.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "pictor/analysis.h"
#include "pictor/fonts.h"
#include "common/descriptor_file.h"
#include "pictor/statelog.h"
#include "pictor/text_layer.h"
#include "tests/support/test_support.h"

using pictor::wrapText;
using testsupport::write_file;

namespace {

// One pixel per byte.
double bytes_wide(const std::string& s) { return static_cast<double>(s.size()); }

}  // namespace

TEST(WrapText, Cases) {
  struct Case {
    const char* text;
    double box;
    std::vector<std::string> lines;
  } cases[] = {
      {"aa bb cc dd", 6, {"aa bb ", "cc dd"}},
      {"  aa bb", 20, {"aa bb"}},                     // leading separators dropped
      {"aa verylongword bb", 6, {"aa ", "verylongword", "bb"}},  // too wide: alone, uncut
      {"aa\nbb", 20, {"aa", "bb"}},
      {"aa\n\n\nbb", 20, {"aa", "", "", "bb"}},        // one empty line per further break
      {"aa\r\nbb", 20, {"aa\r", "", "bb"}},           // a CR stays in the line; CR and LF are a break each
      {"aaaa bb", 4, {"aaaa", "bb"}},                 // the word fits only without its blank
      {"aaa b c", 5, {"aaa b", "c"}},                 // ... and then ends its line
      {"aaa b\n\nc", 5, {"aaa b", "", "c"}},         // ... and its further breaks are empty lines
      {"aaa b\nc", 5, {"aaa b", "c"}},
      {"aa verylongword\n\nbb", 6, {"aa ", "verylongword", "", "bb"}},  // so does a word too wide
      {"", 10, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapText(c.text, c.box, bytes_wide), c.lines) << c.text;
}

TEST(WrapText, AWordTakenWithoutItsSeparatorsEndsTheLine) {
  // Letters one pixel wide, a blank two, a line feed three: the word before
  // the separator fits, and the next word would fit in the room the
  // separator left, but it is not run on to the word before it.
  auto wide = [](const std::string& s) {
    double w = 0;
    for (const char c : s) w += c == ' ' ? 2 : c == '\n' ? 3 : 1;
    return w;
  };
  EXPECT_EQ(wrapText("aa b i", 6, wide), (std::vector<std::string>{"aa b", "i"}));
  EXPECT_EQ(wrapText("aa b\nc", 6, wide), (std::vector<std::string>{"aa b", "c"}));
}

// Lines as a word-by-word layout makes them: each word is tried on the
// line as it stands (a line holding line breaks ends, with one empty line
// for each CR or LF after the first), then without its separators (which
// ends the line, with an empty line for each further CR or LF of the word),
// then on a new line.
std::vector<std::string> word_by_word(const std::string& text, double box,
                                    const std::function<double(const std::string&)>& width) {
  auto sep = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  auto breaks = [](const std::string& s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }));
  };
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size() && sep(text[i])) ++i;
  while (i < text.size()) {
    const std::size_t start = i;
    while (i < text.size() && !sep(text[i])) ++i;
    while (i < text.size() && sep(text[i])) ++i;
    words.push_back(text.substr(start, i - start));
  }
  std::vector<std::string> lines;
  std::string line;
  auto close = [&](int n) {
    while (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
    for (int k = 1; k < n; ++k) lines.emplace_back();
    line.clear();
  };
  for (std::size_t w = 0; w < words.size();) {
    if (width(line + words[w]) <= box) {
      line += words[w];
      if (const int n = breaks(line)) close(n);
      ++w;
      continue;
    }
    std::string t = words[w];
    while (!t.empty() && sep(t.back())) t.pop_back();
    if (width(line + t) <= box || line.empty()) {
      line += t;
      close(std::max(1, breaks(words[w])));
      ++w;
      continue;
    }
    close(1);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(WrapText, LongTextLaysOutAsWordByWordInLinearWork) {
  // Letters of different widths and a narrower pair, as a font has them;
  // words of 1 to 14 letters, now and then a line break or a run of
  // blanks, and words wider than the narrowest box.
  auto wide = [](const std::string& s) {
    double w = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      w += c == 'i' || c == 'l' || c == ' ' ? 3 : c == 'm' || c == 'w' ? 11 : 6;
      if (c == 'v' && i > 0 && s[i - 1] == 'a') w -= 1;
    }
    return w;
  };
  std::string text;
  unsigned seed = 7;
  while (text.size() < 60000) {
    seed = seed * 1103515245u + 12345u;
    const unsigned r = seed >> 16;
    const std::size_t length = 1 + r % 14;
    for (std::size_t k = 0; k < length; ++k) text += "aviwmlkeo"[(r >> k) % 9];
    text += r % 53 == 0 ? "\n" : r % 71 == 0 ? "\r\n\n" : r % 37 == 0 ? "   " : " ";
  }
  for (const double box : {40.0, 300.0, 1800.0}) {
    SCOPED_TRACE(box);
    std::size_t measuredBytes = 0;
    const auto lines = wrapText(text, box, [&](const std::string& s) {
      measuredBytes += s.size();
      return wide(s);
    });
    EXPECT_EQ(lines, word_by_word(text, box, wide));
    // each line is measured a few times, not once per word
    EXPECT_LT(measuredBytes, 6 * text.size());
  }
}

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
      {"Price {PRICE}", "Price 12345", true}, {"Price {price}", "Price 12345", true},
      {"{MISSING}!", "!", true},              {"{A}{B}", "x{B}2", true},  // values are not searched again
      {"no tokens {", "no tokens {", false},  {"{}", "", true},
  };
  for (const Case& c : cases) {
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
  ASSERT_TRUE(write_file(sys + "/fonts-dic.ini",
                        "\xEF\xBB\xBF;comment\r\nTitle=C:\\Fonts\\title.ttf\r\nBody=body.ttf ; note\r\n"
                        "Two=a=b\r\nSpaced = x.ttf\r\nBody=later.ttf\r\n"));
  ASSERT_TRUE(write_file(tpl + "/fonts-dic.ini", "Local=local.ttf\r\nEmpty=\r\n"));
  pictor::FontDictionaries fonts;
  fonts.load(sys, tpl);
  EXPECT_EQ(fonts.lookup("Local"), (tpl + "/local.ttf").toStdString());
  EXPECT_EQ(fonts.lookup("Title"), "C:\\Fonts\\title.ttf");
  EXPECT_EQ(fonts.lookup("Body"), "later.ttf");
  EXPECT_EQ(fonts.lookup("Two"), "");
  EXPECT_EQ(fonts.lookup("Spaced"), "");
  EXPECT_EQ(fonts.lookup("Empty"), "");
  const pictor::FontDictionary expected = {{"Body", "later.ttf"}, {"Empty", ""},       {"Local", "local.ttf"},
                                           {"Spaced", ""},        {"Title", "C:\\Fonts\\title.ttf"}, {"Two", ""}};
  EXPECT_EQ(fonts.used(), expected);
  EXPECT_EQ(pictor::read_font_dictionary(sys + "/fonts-dic.ini").count("Spaced "), 1u);
  fonts.load(sys, tpl);
  EXPECT_TRUE(fonts.used().empty());
}

TEST(FontDictionaries, FoundInAnyCaseAndTheTemplatesNamesStayInItsFolder) {
  QTemporaryDir dir;
  const QString sys = dir.filePath("sys"), tpl = dir.filePath("tpl"), outside = dir.filePath("outside.ttf");
  QDir().mkpath(sys);
  QDir().mkpath(tpl + "/sub");
  ASSERT_TRUE(write_file(outside, "font"));
  ASSERT_TRUE(write_file(tpl + "/sub/inner.ttf", "font"));
  ASSERT_TRUE(QFile::link(outside, tpl + "/linked.ttf"));
  ASSERT_TRUE(write_file(sys + "/FONTS-DIC.ini", "Up=..\\sys.ttf\r\nAbs=/sys/abs.ttf\r\nLink=/sys/link.ttf\r\n"));
  ASSERT_TRUE(write_file(tpl + "/Fonts-Dic.INI",
                        "Inner=sub/inner.ttf\r\nUp=../outside.ttf\r\nAbs=" + outside.toUtf8() +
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
  ASSERT_TRUE(QFile::link(victim, tpl + "/fonts-dic.used"));
  ASSERT_TRUE(QFile::link(victim, tpl + "/.KEYS.USED.part"));
  EXPECT_TRUE(pictor::writeUsedKeys(tpl, {"Field=A"}));
  EXPECT_TRUE(pictor::writeUsedFonts(tpl, {{"A", "b"}}));
  EXPECT_EQ(testsupport::entries(tpl), (QStringList{"KEYS.USED", "fonts-dic.used"}));
  EXPECT_TRUE(testsupport::read_file(tpl + "/KEYS.USED").endsWith("\r\nField=A\r\n"));
  EXPECT_TRUE(testsupport::read_file(tpl + "/fonts-dic.used").endsWith("\r\nA=b\r\n"));
  EXPECT_EQ(testsupport::read_file(victim), "keep");
}

TEST(Analysis, TokensAsWritten) {
  QStringList keys;
  pictor::collect_tokens("Logo {A=b=c} {=x} {k} { sp = v }{open", "Name", keys);
  EXPECT_EQ(keys, QStringList({"Field=A", "Scope=Name", "Value=b", "Field=k", "Scope=Name", "Value=",
                               "Field= sp ", "Scope=Name", "Value= v "}));
}

TEST(Analysis, UsedFilesThatCannotBeWrittenAreReportedNotThrown) {
  // a folder that does not exist: nothing is written, nothing thrown, no
  // folder made
  QTemporaryDir dir;
  const QString missing = dir.path() + "/missing";
  bool written = true;
  EXPECT_NO_THROW(written = pictor::writeUsedKeys(missing, {"Field=A"}));
  EXPECT_FALSE(written);
  EXPECT_NO_THROW(written = pictor::writeUsedFonts(missing, {{"A", "b"}}));
  EXPECT_FALSE(written);
  EXPECT_FALSE(QFileInfo::exists(missing));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(Analysis, FontsOfTextLayersDrawnAsText) {
  // layers: a token text, a moved text without tokens, a still text without
  // tokens, a text moved in a state of no frame of the document
  Psd::Document doc;
  doc.frames.resize(2);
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
  doc.layers.push_back(std::make_unique<Psd::Layer>(0));  // a pixel layer
  doc.layers.back()->name = "Logo {BRAND=acme}";
  QTemporaryDir dir;
  pictor::FontDictionaries fonts;
  fonts.load(dir.path(), dir.path());
  QStringList keys;
  pictor::collect_template(doc, fonts, keys);
  EXPECT_EQ(keys, QStringList({"Field=SUM", "Scope=Text", "Value=", "Field=BRAND", "Scope=Name", "Value=acme"}));
  const pictor::FontDictionary expected = {{"Moved", ""}, {"Token", ""}};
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
  cache.images()[{&layer, 255}] = drawn;
  {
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
  doc.layers.back()->name = "Label {SIZE=Gr\xF6\xDF" "e \x80}";
  QTemporaryDir dir;
  pictor::FontDictionaries fonts;
  fonts.load(dir.path(), dir.path());
  QStringList keys;
  pictor::collect_template(doc, fonts, keys);
  EXPECT_EQ(keys, QStringList({"Field=SIZE", "Scope=Name", QString::fromUtf8("Value=Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC")}));
}
