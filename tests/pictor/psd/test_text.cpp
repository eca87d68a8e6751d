#include <boost/variant/get.hpp>

#include <gtest/gtest.h>

#include "tests/pictor/psd/psd_fixtures.h"
#include "tools/psdwriter/psd_blocks.h"

using namespace psdtest;
using psdwriter::EngineValue;
using psdwriter::StyleRun;
using psdwriter::TypeLayer;

namespace {

psdwriter::Layer type_layer(const TypeLayer& layout) {
  psdwriter::Layer l = psdwriter::solid_layer("T", 10, 20, 30, 10, 0, 0, 0);
  l.blocks.push_back(psdwriter::type_layer_block(layout));
  return l;
}

Loaded load_type(const TypeLayer& layout) {
  psdwriter::Document doc = canvas();
  doc.layers = {type_layer(layout)};
  return load(doc);
}

const Psd::TextInfo& textOf(const Loaded& l) {
  EXPECT_EQ(l.rc, 0);
  return *l.doc->layers.at(0)->text;
}

}  // namespace

TEST(PsdText, TextTransformAndPointTextBox) {
  TypeLayer layout;
  layout.text = u"Hello\rW\u00F6rld \u20AC \U0001F600";
  const Loaded l = load_type(layout);
  const Psd::TextInfo& t = textOf(l);
  EXPECT_EQ(t.text, "Hello\nW\xC3\xB6rld \xE2\x82\xAC \xF0\x9F\x98\x80");
  EXPECT_EQ(t.transform[0], 1);
  EXPECT_EQ(t.transform[4], 10);
  EXPECT_EQ(t.transform[5], 20);
  EXPECT_EQ(t.boxLeft, 0);
  EXPECT_EQ(t.boxRight, 0);
  EXPECT_EQ(t.boxBottom, 0);
  EXPECT_EQ(t.styles.size(), 1u);

  layout.box = std::vector<double>{0.0, 0.0, 300.0, 80.0};
  const Loaded boxed = load_type(layout);
  EXPECT_EQ(textOf(boxed).boxRight, 300);
  EXPECT_EQ(textOf(boxed).boxBottom, 80);
  EXPECT_EQ(Psd::utf16beToUtf8(reinterpret_cast<const std::uint8_t*>("\0A\0B\0"), 5), "AB");
}

TEST(PsdText, StyleRuns) {
  TypeLayer layout;
  layout.fonts = {u"ArialMT", u"Arial-BoldItalicMT", u"Times-Italic", u"Foo-Bold-Italic", u""};
  layout.justification = 2;
  layout.runLengths = {4, 6};
  StyleRun red;
  red.font = 1;
  red.fontSize = 12.3;
  red.fill = std::vector<double>{1.0, 1.0, 0.0, 0.0};
  red.extra = {{"AutoLeading", EngineValue::boolean(false)}, {"Leading", EngineValue::real(30.0)},
               {"OutlineWidth", EngineValue::real(1.5)}, {"Tracking", EngineValue::integer(50)}};
  StyleRun half;
  half.font = 2;
  half.fill = std::vector<double>{0.5, 0.0, 0.0, 1.0};
  StyleRun bold;
  bold.font = 3;
  StyleRun empty;
  empty.font = 4;
  layout.runs = {red, half, bold, empty};
  const Loaded l = load_type(layout);
  const auto& s = textOf(l).styles;
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].fontName, "Arial-BoldItalicMT");
  EXPECT_EQ(s[0].fontStyle, 2);
  EXPECT_EQ(s[0].fontSize, static_cast<double>(12.3f));
  EXPECT_EQ(s[0].fillColor, 0xFFFF0000u);
  EXPECT_FALSE(s[0].autoLeading);
  EXPECT_EQ(s[0].leading, 30.0);
  EXPECT_EQ(s[0].outlineWidth, 1.5);
  EXPECT_EQ(s[0].tracking, 50);
  EXPECT_EQ(s[0].runLength, 4);
  EXPECT_EQ(s[1].fontStyle, 1);
  EXPECT_EQ(s[1].fillColor, 0x7F0000FFu);
  EXPECT_EQ(s[1].runLength, 6);
  EXPECT_EQ(s[2].fontStyle, 3);
  EXPECT_EQ(s[2].fillColor, 0xFF000000u);
  EXPECT_EQ(s[2].runLength, 0);
  EXPECT_EQ(s[3].fontName, "Arial");
  EXPECT_EQ(s[3].fontStyle, 0);
  for (const auto& style : s) EXPECT_EQ(style.justification, 2);
}

TEST(PsdText, RunsWithoutFontOrSizeKeepTheDefaults) {
  TypeLayer layout;
  StyleRun bare;
  bare.font.reset();
  bare.fontSize.reset();
  StyleRun outOfRange;
  outOfRange.font = 7;
  StyleRun integerSize;
  integerSize.fontSize.reset();
  integerSize.extra = {{"FontSize", EngineValue::integer(12)}};
  layout.runs = {bare, outOfRange, integerSize};
  layout.documentResources = true;
  const Loaded l = load_type(layout);
  const auto& s = textOf(l).styles;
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
  const Case cases[] = {
      {"no ResourceDict", without("/ResourceDict", "/OtherDict")},
      {"no FontSet", without("/FontSet", "/Fonts")},
      {"no Justification", without("/Justification", "/Justify")},
      {"no StyleRun", without("/StyleRun", "/StyleRan")},
      {"Justification of another kind", without("/Justification 0", "/Justification 0.5")},
      {"FillColor without Values", psdwriter::type_engine_text(withoutValues)},
  };
  for (const Case& c : cases) {
    // a plain layer below the type layer: read before it, it stays
    psdwriter::Layer text = psdwriter::solid_layer("T", 0, 0, 1, 1, 0, 0, 0);
    text.blocks.push_back(psdwriter::type_layer_block(base, c.engine));
    psdwriter::Document layout = canvas();
    layout.layers = {psdwriter::solid_layer("below", 0, 0, 1, 1, 0, 0, 0), text};
    const Bytes bytes = psdwriter::write_psd(layout);
    Psd::Document doc;
    EXPECT_THROW(doc.load_bytes(bytes.data(), static_cast<std::int64_t>(bytes.size())), boost::bad_get) << c.what;
    ASSERT_EQ(doc.layers.size(), 1u) << c.what;
    EXPECT_EQ(doc.layers[0]->name, "below") << c.what;
  }
}

TEST(PsdText, DamagedBlockIsADamagedRecord) {
  psdwriter::InfoBlock block = psdwriter::type_layer_block(TypeLayer{});
  block.data.resize(70);
  psdwriter::Layer l = psdwriter::solid_layer("T", 0, 0, 1, 1, 0, 0, 0);
  l.blocks.push_back(block);
  psdwriter::Document doc = canvas();
  doc.layers = {l};
  EXPECT_EQ(load(doc).rc, Psd::kDamagedLayerRecord);
}
