/*
 * Checks how a type layer's text, styles and paragraphs come back from a PSD load. A case fills a
 * TypeLayer description, psdwriter turns it into an info block on a small layer, and the resulting
 * TextInfo is compared with the values written. The ordinary cases make this round trip through
 * load_type and text_info; those that need altered engine text or a shortened block assemble the
 * layer themselves. Two failures are kept apart: a required engine key that is missing or of the
 * wrong kind lets boost::bad_get leave the load, while a block cut short is reported as a return
 * code.
 */
#include <boost/variant/get.hpp>

#include <gtest/gtest.h>

#include "tests/pictor/psd/psd_fixtures.h"
#include "tools/psdwriter/psd_blocks.h"

using namespace psdtest;
using psdwriter::EngineValue;
using psdwriter::StyleRun;
using psdwriter::TypeLayer;

namespace {

// The layer's left and top, 10 and 20, equal the translation that an untouched TypeLayer writes,
// which the first test reads back as transform[4] and transform[5].
psdwriter::Layer type_layer(const TypeLayer& layout) {
  psdwriter::Layer l = psdwriter::solid_layer("T", 10, 20, 30, 10, 0, 0, 0);
  l.blocks.push_back(psdwriter::type_layer_block(layout));
  return l;
}

// Puts the type layer alone in the document, because text_info looks for it at index 0.
Loaded load_type(const TypeLayer& layout) {
  psdwriter::Document doc = canvas();
  doc.layers = {type_layer(layout)};
  return load(doc);
}

// The result refers into the document held by the Loaded, so callers keep that in a named local
// for as long as they use the reference. A wrong return code is recorded but does not stop the
// test; an empty layer list makes at(0) throw.
const Psd::TextInfo& text_info(const Loaded& l) {
  EXPECT_EQ(l.rc, 0);
  return *l.doc->layers.at(0)->text;
}

}  // namespace

TEST(PsdText, TextTransformAndPointTextBox) {
  TypeLayer layout;
  // One character for each UTF-8 length from one to four bytes, plus a carriage return that has to
  // come back as a newline. The last character is a surrogate pair in UTF-16 and must be joined
  // into a single four-byte sequence, not converted unit by unit.
  layout.text = u"Hello\rW\u00F6rld \u20AC \U0001F600";
  const Loaded l = load_type(layout);
  const Psd::TextInfo& t = text_info(l);
  EXPECT_EQ(t.text, "Hello\nW\xC3\xB6rld \xE2\x82\xAC \xF0\x9F\x98\x80");
  EXPECT_EQ(t.transform[0], 1);
  EXPECT_EQ(t.transform[4], 10);
  EXPECT_EQ(t.transform[5], 20);
  // No box was written, so this is point text and its box edges stay at zero.
  EXPECT_EQ(t.boxLeft, 0);
  EXPECT_EQ(t.boxRight, 0);
  EXPECT_EQ(t.boxBottom, 0);
  EXPECT_EQ(t.styles.size(), 1u);

  layout.box = std::vector<double>{0.0, 0.0, 300.0, 80.0};
  const Loaded boxed = load_type(layout);
  EXPECT_EQ(text_info(boxed).boxRight, 300);
  EXPECT_EQ(text_info(boxed).boxBottom, 80);
  // Five bytes hold the units 00 41 and 00 42 and half of a third, which is dropped. The length is
  // passed explicitly because the zero bytes rule out measuring it as a C string.
  EXPECT_EQ(Psd::utf16beToUtf8(reinterpret_cast<const std::uint8_t*>("\0A\0B\0"), 5), "AB");
}

TEST(PsdText, StyleRuns) {
  TypeLayer layout;
  layout.fonts = {u"ArialMT", u"Arial-BoldItalicMT", u"Times-Italic", u"Foo-Bold-Italic", u""};
  layout.justification = 2;
  // Lengths are matched to runs by position. With two lengths for four runs, the third run is
  // expected to read 0 instead of failing the load.
  layout.runLengths = {4, 6};
  StyleRun red;
  red.font = 1;
  red.fontSize = 12.3;
  // Colour components are written alpha first, each from 0 to 1, so 1, 1, 0, 0 is opaque red and
  // reads as 0xFFFF0000.
  red.fill = std::vector<double>{1.0, 1.0, 0.0, 0.0};
  red.extra = {{"AutoLeading", EngineValue::boolean(false)},
               {"Leading", EngineValue::real(30.0)},
               {"OutlineWidth", EngineValue::real(1.5)},
               {"Tracking", EngineValue::integer(50)}};
  StyleRun half;
  half.font = 2;
  half.fill = std::vector<double>{0.5, 0.0, 0.0, 1.0};
  StyleRun bold;
  bold.font = 3;
  StyleRun empty;
  empty.font = 4;
  layout.runs = {red, half, bold, empty};
  const Loaded l = load_type(layout);
  const auto& s = text_info(l).styles;
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].fontName, "Arial-BoldItalicMT");
  // The style is a sum of bits derived from the font name: Times-Italic gives 1, Foo-Bold-Italic
  // gives 3, and Arial-BoldItalicMT, where Italic follows Bold without a hyphen, gives 2.
  EXPECT_EQ(s[0].fontStyle, 2);
  // The size passes through single precision, so the expected value is rounded the same way;
  // comparing with the double 12.3 would fail.
  EXPECT_EQ(s[0].fontSize, static_cast<double>(12.3f));
  EXPECT_EQ(s[0].fillColor, 0xFFFF0000u);
  EXPECT_FALSE(s[0].autoLeading);
  EXPECT_EQ(s[0].leading, 30.0);
  EXPECT_EQ(s[0].outlineWidth, 1.5);
  EXPECT_EQ(s[0].tracking, 50);
  EXPECT_EQ(s[0].runLength, 4);
  EXPECT_EQ(s[1].fontStyle, 1);
  // The half alpha is truncated, not rounded: 0.5 * 255 = 127.5 becomes 0x7F.
  EXPECT_EQ(s[1].fillColor, 0x7F0000FFu);
  EXPECT_EQ(s[1].runLength, 6);
  EXPECT_EQ(s[2].fontStyle, 3);
  // This run wrote no fill, so the colour is the default, opaque black.
  EXPECT_EQ(s[2].fillColor, 0xFF000000u);
  EXPECT_EQ(s[2].runLength, 0);
  // An empty name in the font set is replaced by the default font, with no style bits.
  EXPECT_EQ(s[3].fontName, "Arial");
  EXPECT_EQ(s[3].fontStyle, 0);
  for (const auto& style : s) EXPECT_EQ(style.justification, 2);
}

TEST(PsdText, RunsWithoutFontOrSizeKeepTheDefaults) {
  TypeLayer layout;
  StyleRun bare;
  // A StyleRun starts out with a font and a size, so both have to be reset before the run really
  // lacks them.
  bare.font.reset();
  bare.fontSize.reset();
  StyleRun outOfRange;
  outOfRange.font = 7;
  StyleRun integerSize;
  integerSize.fontSize.reset();
  // The preset size is cleared first so that this integer is the run's only FontSize. It must be
  // accepted although sizes are otherwise written as reals.
  integerSize.extra = {{"FontSize", EngineValue::integer(12)}};
  layout.runs = {bare, outOfRange, integerSize};
  layout.documentResources = true;
  const Loaded l = load_type(layout);
  const auto& s = text_info(l).styles;
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].fontName, "Arial");
  EXPECT_EQ(s[0].fontSize, 10.0);
  EXPECT_EQ(s[1].fontName, "Arial");
  EXPECT_EQ(s[2].fontSize, 12.0);
}

TEST(PsdText, MissingRequiredKeysRaiseBadGetOutOfTheLoad) {
  TypeLayer base;
  const std::string good = psdwriter::type_engine_text(base);
  struct Case {
    const char* what;
    std::string engine;
  };
  // Renames or alters the first match in the sound engine text. A needle that is not found fails
  // the test, since the unaltered text would leave the case testing nothing.
  auto without = [&](const std::string& needle, const std::string& replacement) {
    std::string text = good;
    const auto at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    if (at != std::string::npos) text.replace(at, needle.size(), replacement);
    return text;
  };
  StyleRun noValues;
  noValues.extra = {{"FillColor", EngineValue::dict({{"Type", EngineValue::integer(1)}})}};
  TypeLayer withoutValues;
  withoutValues.runs = {noValues};
  // The Justification case keeps the key but turns its integer into a real, so a value of the
  // wrong kind must throw just as an absent key does.
  const Case cases[] = {
      {"no ResourceDict", without("/ResourceDict", "/OtherDict")},
      {"no FontSet", without("/FontSet", "/Fonts")},
      {"no ParagraphRun", without("/ParagraphRun", "/ParagraphRan")},
      {"no StyleRun", without("/StyleRun", "/StyleRan")},
      {"Justification of another kind", without("/Justification 0", "/Justification 0.5")},
      {"FillColor without Values", psdwriter::type_engine_text(withoutValues)},
  };
  for (const Case& c : cases) {
    // a plain layer below the type layer: read before it, it stays
    psdwriter::Layer text = psdwriter::solid_layer("T", 0, 0, 1, 1, 0, 0, 0);
    // The second argument supplies the engine text in place of the one generated from base, and
    // the block is built around it, so a replacement of another length does not upset the framing.
    text.blocks.push_back(psdwriter::type_layer_block(base, c.engine));
    psdwriter::Document layout = canvas();
    layout.layers = {psdwriter::solid_layer("below", 0, 0, 1, 1, 0, 0, 0), text};
    const Bytes bytes = psdwriter::write_psd(layout);
    // Loaded directly, not through the fixture's load, so that the document outlives the exception
    // and the layers read before it can be inspected.
    Psd::Document doc;
    EXPECT_THROW(doc.load_bytes(bytes.data(), static_cast<std::int64_t>(bytes.size())), boost::bad_get) << c.what;
    ASSERT_EQ(doc.layers.size(), 1u) << c.what;
    EXPECT_EQ(doc.layers[0]->name, "below") << c.what;
  }
}

TEST(PsdText, DamagedBlockIsADamagedRecord) {
  psdwriter::InfoBlock block = psdwriter::type_layer_block(TypeLayer{});
  // Only the payload is shortened. The block is still written as a whole block, so the damage lies
  // in the type data ending early and is reported by return code, not by an exception.
  block.data.resize(70);
  psdwriter::Layer l = psdwriter::solid_layer("T", 0, 0, 1, 1, 0, 0, 0);
  l.blocks.push_back(block);
  psdwriter::Document doc = canvas();
  doc.layers = {l};
  EXPECT_EQ(load(doc).rc, Psd::kDamagedLayerRecord);
}

TEST(PsdText, RunsTakeWhatTheyLackFromTheParagraphsSheetThenTheNormalSheet) {
  // Run 0 holds its own size; run 1 nothing but a colour. The normal style
  // sheet gives the font, size, tracking and caps; the second paragraph's
  // default style sheet (the same set's element 0 here, written again as
  // the paragraph's own) is the normal one, so both runs fall back to it.
  TypeLayer layout;
  layout.text = u"Ab\rCd";
  // Only the normal style sheet names index 1, so finding the second font in run 0 shows that the
  // sheet was consulted and the first entry was not simply assumed.
  layout.fonts = {u"ArialMT", u"TimesNewRomanPSMT"};
  layout.runs = {psdwriter::style_run_of({{"FontSize", EngineValue::real(45.83333)}}),
                 psdwriter::style_run_of({{"FillColor", psdwriter::engine_colour(1, 0, 0, 1)}})};
  // The first run and the first paragraph both cover three units: A, b and the carriage return.
  layout.runLengths = {3, 3};
  layout.normalStyleSheet = psdwriter::EngineMembers{{"Font", EngineValue::integer(1)},
                                                     {"FontSize", EngineValue::real(12.0)},
                                                     {"Tracking", EngineValue::integer(75)},
                                                     {"FontCaps", EngineValue::integer(1)},
                                                     {"AutoKerning", EngineValue::boolean(true)}};
  layout.normalParagraphSheet =
      psdwriter::EngineMembers{{"Justification", EngineValue::integer(2)}, {"AutoLeading", EngineValue::real(1.75)}};
  layout.paragraphs = {{3, {{"SpaceAfter", EngineValue::real(10.0)}}},
                       {3,
                        {{"Justification", EngineValue::integer(4)}, {"AutoHyphenate", EngineValue::boolean(true)}}}};
  const Loaded l = load_type(layout);
  const Psd::TextInfo& t = text_info(l);
  ASSERT_EQ(t.styles.size(), 2u);
  EXPECT_EQ(t.styles[0].fontName, "TimesNewRomanPSMT");
  EXPECT_EQ(t.styles[0].fontSize, static_cast<double>(45.83333f));  // the fraction kept
  EXPECT_EQ(t.styles[1].fontSize, 12.0);
  EXPECT_EQ(t.styles[1].fillColor, 0xFF0000FFu);
  for (const auto& s : t.styles) {
    EXPECT_EQ(s.tracking, 75);
    EXPECT_EQ(s.fontCaps, Psd::kSmallCaps);
    EXPECT_TRUE(s.autoKerning);
    EXPECT_EQ(s.justification, 2);  // of the first paragraph, from the normal paragraph sheet
  }
  ASSERT_EQ(t.paragraphs.size(), 2u);
  // The first paragraph wrote only SpaceAfter, so its 2 and 1.75 come from the normal paragraph
  // sheet. The second paragraph's own 4 takes precedence over that sheet's 2.
  EXPECT_EQ(t.paragraphs[0].justification, 2);
  EXPECT_EQ(t.paragraphs[0].spaceAfter, 10.0);
  EXPECT_EQ(t.paragraphs[0].autoLeading, 1.75);
  EXPECT_FALSE(t.paragraphs[0].autoHyphenate);
  EXPECT_EQ(t.paragraphs[1].justification, 4);
  EXPECT_TRUE(t.paragraphs[1].autoHyphenate);
  EXPECT_EQ(t.paragraphs[1].runLength, 3);
}

TEST(PsdText, EveryStyleKeyAndTheAntiAliasSetting) {
  TypeLayer layout;
  layout.runs = {psdwriter::style_run_of({{"Font", EngineValue::integer(0)},
                                          {"FontSize", EngineValue::real(25.0)},
                                          {"AutoLeading", EngineValue::boolean(false)},
                                          {"Leading", EngineValue::real(41.66667)},
                                          {"Tracking", EngineValue::integer(-80)},
                                          {"Kerning", EngineValue::integer(20)},
                                          {"FontCaps", EngineValue::integer(2)},
                                          {"FontBaseline", EngineValue::integer(1)},
                                          {"BaselineShift", EngineValue::real(-7.99999)},
                                          {"HorizontalScale", EngineValue::real(1.2)},
                                          {"VerticalScale", EngineValue::real(0.99)},
                                          {"FauxBold", EngineValue::boolean(true)},
                                          {"FauxItalic", EngineValue::boolean(true)},
                                          {"Underline", EngineValue::boolean(true)},
                                          {"Strikethrough", EngineValue::boolean(true)},
                                          {"Ligatures", EngineValue::boolean(false)},
                                          {"FillFlag", EngineValue::boolean(false)},
                                          {"StrokeFlag", EngineValue::boolean(true)},
                                          {"StrokeColor", psdwriter::engine_colour(1, 0, 1, 0)},
                                          {"OutlineWidth", EngineValue::real(3.0)},
                                          {"FillFirst", EngineValue::boolean(true)}})};
  // The two off-diagonal terms differ in size and sign, so swapping them would be noticed. Both
  // are exact in binary, which allows plain equality.
  layout.transform[1] = 0.5;
  layout.transform[2] = -0.25;
  // An empty optional writes no setting at all and must read as smooth. The sharp case uses a long
  // name where the others use four-character codes, so both spellings have to be recognised.
  struct Case {
    std::optional<std::string> written;
    Psd::AntiAlias read;
  } cases[] = {{std::nullopt, Psd::AntiAlias::kSmooth},    {"Anno", Psd::AntiAlias::kNone},
               {"antiAliasSharp", Psd::AntiAlias::kSharp}, {"AnCr", Psd::AntiAlias::kCrisp},
               {"AnSt", Psd::AntiAlias::kStrong},          {"AnSm", Psd::AntiAlias::kSmooth}};
  for (const Case& c : cases) {
    layout.antiAlias = c.written;
    const Loaded l = load_type(layout);
    const Psd::TextInfo& t = text_info(l);
    EXPECT_EQ(t.antiAlias, c.read) << c.written.value_or("none");
    EXPECT_EQ(t.transform[1], 0.5);
    EXPECT_EQ(t.transform[2], -0.25);
    const Psd::TextStyle& s = t.styles.at(0);
    EXPECT_FALSE(s.autoLeading);
    // Unlike the font size, leading keeps double precision, so it is compared with the literal as
    // written; the same holds for the baseline shift and the scales.
    EXPECT_EQ(s.leading, 41.66667);
    EXPECT_EQ(s.tracking, -80);
    EXPECT_EQ(s.kerning, 20);
    EXPECT_EQ(s.fontCaps, Psd::kAllCaps);
    EXPECT_EQ(s.fontBaseline, Psd::kSuperscript);
    EXPECT_EQ(s.baselineShift, -7.99999);
    EXPECT_EQ(s.horizontalScale, 1.2);
    EXPECT_EQ(s.verticalScale, 0.99);
    // The flags are joined in one expectation, so a failure here does not tell which of them was
    // lost.
    EXPECT_TRUE(s.fauxBold && s.fauxItalic && s.underlined && s.strikethrough && s.strokeFlag && s.fillFirst);
    EXPECT_FALSE(s.ligatures || s.fillFlag);
    EXPECT_EQ(s.strokeColor, 0xFF00FF00u);
    EXPECT_EQ(s.outlineWidth, 3.0);
  }
}
