#include <gtest/gtest.h>

#include "tests/pictor/psd/psd_fixtures.h"
#include "tools/psdwriter/heavy_templates.h"

using namespace psdtest;
using psdwriter::Layer;

namespace {

psdwriter::Document with_layers(std::vector<Layer> layers) {
  psdwriter::Document layout = canvas();
  layout.layers = std::move(layers);
  return layout;
}

Layer with_blocks(const std::string& name, std::vector<psdwriter::InfoBlock> blocks) {
  Layer l = named(name);
  l.blocks = std::move(blocks);
  return l;
}

psdwriter::InfoBlock lnsr(const char* value) { return {"lnsr", Bytes(value, value + 4)}; }

Bytes maskData(std::size_t length, std::uint8_t flags, std::uint8_t realFlags) {
  psdwriter::ByteWriter w;
  for (std::int32_t v : {1, 2, 5, 9}) w.i32(v);  // top, left, bottom, right
  w.u8(255);
  w.u8(flags);
  if (length == 36) {
    w.u8(realFlags);
    w.u8(0);
    for (std::int32_t v : {0, 0, 3, 3}) w.i32(v);
  }
  while (w.size() < length) w.u8(0);
  return w.take();
}

}  // namespace

TEST(PsdLayers, RecordFields) {
  Layer a = psdwriter::solid_layer("A", -3, 2, 4, 5, 1, 2, 3);
  a.opacity = 128;
  a.clipping = 1;
  a.flags = 3;  // transparency protected, hidden
  a.blendMode = "mul ";
  Layer b = psdwriter::solid_layer("B", 0, 0, 1, 1, 1, 2, 3);
  b.clipping = 0xFF;  // -1 as a signed byte
  psdwriter::Document layout = with_layers({a, b});
  layout.negativeLayerCount = true;
  const Loaded l = load(layout);
  ASSERT_EQ(l.rc, 0);
  ASSERT_EQ(l.doc->layers.size(), 2u);
  const Psd::Layer& la = *l.doc->layers[0];
  EXPECT_EQ(la.left, -3);
  EXPECT_EQ(la.top, 2);
  EXPECT_EQ(la.width, 4);
  EXPECT_EQ(la.height, 5);
  EXPECT_EQ(la.opacity, 128);
  EXPECT_TRUE(la.clipping);
  EXPECT_EQ(la.flags, 3);
  EXPECT_TRUE(la.transparencyProtected);
  EXPECT_FALSE(la.visible);
  EXPECT_EQ(la.blendKey, "mul ");
  EXPECT_EQ(la.groupLevel, -1);
  EXPECT_EQ(la.document, l.doc.get());
  ASSERT_EQ(la.channels.size(), 4u);
  EXPECT_EQ(la.channels[0].id, -1);
  EXPECT_EQ(la.channels[3].id, 2);
  EXPECT_EQ(la.infoBlocks.size(), 1u);
  const Psd::Layer& lb = *l.doc->layers[1];
  EXPECT_FALSE(lb.clipping);
  EXPECT_TRUE(lb.visible);
  EXPECT_FALSE(lb.transparencyProtected);
}

TEST(PsdLayers, LayerCounts) {
  struct Case {
    std::int16_t count;
    std::size_t records, expected;
  };
  for (const Case& c : {Case{-3, 3, 3}, Case{3, 3, 3}, Case{-32768, 0, 0}, Case{0, 0, 0}}) {
    std::vector<Layer> layers;
    for (std::size_t i = 0; i < c.records; ++i) layers.push_back(named("L" + std::to_string(i)));
    psdwriter::Document layout = with_layers(layers);
    layout.layerCount = c.count;
    const Loaded l = load(layout);
    EXPECT_EQ(l.rc, 0) << c.count;
    EXPECT_EQ(l.doc->layers.size(), c.expected) << c.count;
  }
}

TEST(PsdLayers, RecordNamesArePaddedToFourBytes) {
  // Without "luni" the record's name stands; a block after the name is only
  // found when the padding is right.
  for (const std::string name : {"", "abc", "abcd", "abcdefg", "Sky 1"}) {
    Layer l = with_blocks(name, {lnsr("layr")});
    l.unicodeName.reset();
    const Loaded r = load(with_layers({l}));
    ASSERT_EQ(r.rc, 0) << name;
    EXPECT_EQ(r.doc->layers[0]->name, name);
    ASSERT_EQ(r.doc->layers[0]->infoBlocks.size(), 1u) << name;
    EXPECT_EQ(r.doc->layers[0]->infoBlocks[0].key, "lnsr");
  }
}

TEST(PsdLayers, UnicodeNames) {
  struct Case {
    std::u16string luni;
    std::string expected;
  };
  const Case cases[] = {
      {u"Sky", "Sky"},
      {u"Été €", "\xC9t\xE9 \x80"},
      {u"aЖb", "a?b"},
      {u"x\U0001F600", "x??"},  // one byte per code unit
  };
  for (const Case& c : cases) {
    Layer l = named("Sky 1");
    l.unicodeName = c.luni;
    const Loaded r = load(with_layers({l}));
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.doc->layers[0]->name, c.expected);
  }
  // a count beyond the block is cut to the units present
  psdwriter::ByteWriter w;
  w.u32(1000);
  w.u16('O');
  w.u16('K');
  EXPECT_EQ(Psd::unicodeToAnsi(w.data()), "OK");
  EXPECT_EQ(Psd::unicodeToAnsi({}), "");
}

TEST(PsdLayers, MaskData) {
  struct Case {
    Bytes mask;
    int rc;
  };
  const Case cases[] = {
      {maskData(20, 0, 0), 0},
      {maskData(36, 4, 4), 0},
      {maskData(36, 4, 5), 1003},
      // a vector mask (flags bit 3) beside a pixel mask with flags of its own
      {maskData(36, 8, 0), 0},
      {maskData(36, 10, 1), 0},
      {maskData(36, 0, 8), 1003},
      {maskData(24, 0, 0), 0},  // other writers' lengths read soundly
      {maskData(28, 0, 0), 0},
      {Bytes(8, 0), 0},
  };
  for (const Case& c : cases) {
    Layer l = with_blocks("M", {lnsr("layr")});
    l.maskData = c.mask;
    const Loaded r = load(with_layers({l, named("next")}));
    ASSERT_EQ(r.rc, c.rc) << c.mask.size();
    if (c.rc != 0) continue;
    EXPECT_EQ(layer_names(*r.doc), (std::vector<std::string>{"M", "next"}));
    if (c.mask.size() >= 16) {
      const Psd::Rect m = r.doc->layers[0]->maskRect;
      EXPECT_EQ(m.top, 1);
      EXPECT_EQ(m.right, 9);
    }
  }
}

TEST(PsdLayers, PositionEndsAtTheRecordsEnd) {
  // An odd block's pad byte, then the next record follows at once.
  Layer odd = with_blocks("odd", {{"abcd", Bytes{1, 2, 3}}});
  const Loaded r = load(with_layers({odd, named("after")}));
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(layer_names(*r.doc), (std::vector<std::string>{"odd", "after"}));
  EXPECT_EQ(r.doc->layers[0]->infoBlocks[1].size, 3);
}

TEST(PsdGroups, BoundingDividerAndFolderRecord) {
  const Loaded r = load(
      with_layers({psdwriter::bounding_divider(), named("B"), named("A"), psdwriter::group_folder("G", 200, false)}));
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(layer_names(*r.doc), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(r.doc->layers[0]->groupLevel, 0);
  EXPECT_EQ(r.doc->layers[1]->groupLevel, 0);
  ASSERT_EQ(r.doc->groups.size(), 1u);
  EXPECT_EQ(r.doc->groups[0].id, 0);
  EXPECT_EQ(r.doc->groups[0].name, "G");
  EXPECT_EQ(r.doc->groups[0].opacity, 200);
  EXPECT_FALSE(r.doc->groups[0].visible);
  EXPECT_EQ(r.doc->groupLevel, -1);
}

TEST(PsdGroups, NestedGroups) {
  const Loaded r = load(with_layers(
      {named("bottom"), psdwriter::bounding_divider(), named("o1"), psdwriter::bounding_divider("</Layer set>"),
       named("i1"), psdwriter::group_folder("Inner"), named("o2"), psdwriter::group_folder("Outer"), named("top")}));
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(layer_names(*r.doc), (std::vector<std::string>{"bottom", "o1", "i1", "o2", "top"}));
  std::vector<int> levels;
  for (const auto& l : r.doc->layers) levels.push_back(l->groupLevel);
  EXPECT_EQ(levels, (std::vector<int>{-1, 0, 1, 0, -1}));
  ASSERT_EQ(r.doc->groups.size(), 2u);
  EXPECT_EQ(r.doc->groups[0].name, "Inner");
  EXPECT_EQ(r.doc->groups[0].id, 1);
  EXPECT_EQ(r.doc->groups[1].name, "Outer");
  EXPECT_EQ(r.doc->groups[1].id, 0);
}

TEST(PsdGroups, DividerBlocksInFileOrder) {
  using psdwriter::section_block;
  struct Case {
    std::vector<psdwriter::InfoBlock> blocks;
    bool kept;  // an ordinary layer, not a divider
  };
  const Case cases[] = {
      {{section_block(1), lnsr("layr")}, true},  {{lnsr("layr"), section_block(1)}, false},
      {{section_block(2), lnsr("lset")}, false}, {{section_block(0)}, true},  // type 0 is an ordinary layer
      {{{"lsdk", Bytes{0, 0, 0, 2}}}, false},    {{lnsr("lset")}, false},
  };
  for (const Case& c : cases) {
    const Loaded r = load(with_layers({with_blocks("X", c.blocks)}));
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.doc->layers.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(r.doc->groups.size(), c.kept ? 0u : 1u);
  }
  // A divider record named as the bounding one closes a group without a
  // section type; without "luni" names the level is not raised.
  for (const char* name : {"</Layer group>", "</Layer set>"}) {
    Layer bounding = with_blocks(name, {lnsr("lset")});
    bounding.unicodeName.reset();
    Layer folder = with_blocks("G", {lnsr("lset")});
    folder.unicodeName.reset();
    Layer inside = named("A", false);
    const Loaded r = load(with_layers({bounding, inside, folder}));
    ASSERT_EQ(r.rc, 0) << name;
    EXPECT_EQ(layer_names(*r.doc), std::vector<std::string>{"A"}) << name;
    EXPECT_EQ(r.doc->layers[0]->groupLevel, -1) << name;
    ASSERT_EQ(r.doc->groups.size(), 1u) << name;
    EXPECT_EQ(r.doc->groups[0].name, "G") << name;
    EXPECT_EQ(r.doc->groups[0].id, -1) << name;
    EXPECT_EQ(r.doc->groupLevel, -2) << name;
  }
}

TEST(PsdGroups, BoundingDividerUnderAnotherName) {
  // A divider of type 3 closes a group whatever it is called, with or
  // without a Unicode name.
  Layer localised = psdwriter::bounding_divider("</Ebenengruppe>");
  Layer bare = psdwriter::bounding_divider("x");
  bare.unicodeName.reset();
  for (const Layer& divider : {localised, bare}) {
    const Loaded r = load(with_layers({divider, named("A"), psdwriter::group_folder("G")}));
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(layer_names(*r.doc), std::vector<std::string>{"A"});
    EXPECT_EQ(r.doc->layers[0]->groupLevel, 0);
    ASSERT_EQ(r.doc->groups.size(), 1u);
    EXPECT_EQ(r.doc->groups[0].id, 0);
    EXPECT_EQ(r.doc->groupLevel, -1);
  }
}

TEST(PsdLayers, DamagedRecords) {
  Layer noBlend = named("B");
  noBlend.blendMode = "norm";
  Bytes b = psdwriter::write_psd(with_layers({psdwriter::solid_layer("A", 0, 0, 1, 1, 1, 1, 1), noBlend}));
  const std::string needle = "8BIMnorm";
  auto first = std::search(b.begin(), b.end(), needle.begin(), needle.end());
  auto second = std::search(first + 1, b.end(), needle.begin(), needle.end());
  ASSERT_NE(second, b.end());
  *second = 'x';
  const Loaded r = load(b);
  EXPECT_EQ(r.rc, Psd::kDamagedLayerRecord);
  ASSERT_EQ(r.doc->layers.size(), 1u);
  EXPECT_EQ(r.doc->layers[0]->name, "A");
  EXPECT_EQ(r.doc->layers[0]->channels[0].size, 0);

  // a block inside a record without the "8BIM" signature
  Bytes c = psdwriter::write_psd(with_layers({named("A")}));
  const std::string luni = "8BIMluni";
  auto at = std::search(c.begin(), c.end(), luni.begin(), luni.end());
  ASSERT_NE(at, c.end());
  at[1] = 'X';
  EXPECT_EQ(load(c).rc, Psd::kDamagedLayerRecord);
}

TEST(PsdLayers, RectangleUpsideDownOrRightToLeftIsDamaged) {
  // An empty rectangle is a layer without pixels; one whose bottom lies
  // above its top, or whose right edge left of its left one, is damage.
  struct Case {
    std::int32_t top, left, bottom, right;
    int rc;
  };
  const Case cases[] = {
      {30000, 0, 0, 30000, Psd::kDamagedLayerRecord},
      {0, 30000, 30000, 0, Psd::kDamagedLayerRecord},
      {5, 0, 4, 4, Psd::kDamagedLayerRecord},
      {0, 5, 4, 4, Psd::kDamagedLayerRecord},
      {-5, -5, -6, -4, Psd::kDamagedLayerRecord},
      {4, 4, 4, 4, Psd::kLoaded},
      {-6, -6, -2, -2, Psd::kLoaded},
  };
  for (const Case& c : cases) {
    Layer l = psdwriter::solid_layer("A", 0, 0, 4, 4, 1, 2, 3);
    for (auto& ch : l.channels) ch.compression = 0;
    l.top = c.top;
    l.left = c.left;
    l.bottom = c.bottom;
    l.right = c.right;
    const Loaded r = load(with_layers({named("below"), l}));
    EXPECT_EQ(r.rc, c.rc) << c.top << " " << c.left << " " << c.bottom << " " << c.right;
    // the records before the damaged one stay
    EXPECT_EQ(r.doc->layers.size(), c.rc == Psd::kLoaded ? 2u : 1u);
  }
  // the file of a hostile probe: 896 bytes, a 30000 x 30000 canvas
  const Bytes probe = psdwriter::write_psd(psdwriter::upside_down_layer(30000, 30000));
  EXPECT_LT(probe.size(), 1024u);
  EXPECT_EQ(load(probe).rc, Psd::kDamagedLayerRecord);
}

TEST(PsdGroups, SixteenThousandNestedGroups) {
  // Each group inside the one before, one layer in the innermost: the
  // layer carries the innermost group's level, every group its own, and
  // the level is back outside every group at the end.
  constexpr int kDepth = 16000;
  const Loaded r = load(psdwriter::nested_groups(kDepth));
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(layer_names(*r.doc), std::vector<std::string>{"inside"});
  EXPECT_EQ(r.doc->layers[0]->groupLevel, kDepth - 1);
  ASSERT_EQ(r.doc->groups.size(), static_cast<std::size_t>(kDepth));
  for (int i = 0; i < kDepth; ++i) {
    const Psd::LayerGroup& g = r.doc->groups[static_cast<std::size_t>(i)];
    ASSERT_EQ(g.id, kDepth - 1 - i) << i;
    ASSERT_EQ(g.name, "group " + std::to_string(kDepth - 1 - i)) << i;
  }
  EXPECT_EQ(r.doc->groupLevel, -1);
  EXPECT_EQ(r.doc->layers[0]->channels[0].data, Bytes(16, 255));
}

TEST(PsdGroups, GroupRecordsWithARectangleNeedNoChannelData) {
  // The group's records carry the group's rectangle, their channels only the
  // compression field: the group and the layer inside it are read whole.
  std::vector<Layer> layers = psdwriter::in_group("G", {psdwriter::solid_layer("inside", 1, 1, 4, 3, 9, 8, 7)}, 255,
                                                  true, psdwriter::MaskRect{0, 0, 6, 8});
  for (Layer* record : {&layers.front(), &layers.back()}) {
    for (psdwriter::Channel& ch : record->channels) ch.stored = Bytes{};
  }
  const Loaded r = load(with_layers(layers));
  ASSERT_EQ(r.rc, 0);
  ASSERT_EQ(layer_names(*r.doc), (std::vector<std::string>{"inside"}));
  ASSERT_EQ(r.doc->groups.size(), 1u);
  const Psd::Layer& inside = *r.doc->layers[0];
  ASSERT_EQ(inside.channels.size(), 4u);
  for (const auto& ch : inside.channels) EXPECT_EQ(ch.data.size(), 12u);

  // an ordinary layer whose channels hold as little is still damaged
  layers = {psdwriter::solid_layer("short", 0, 0, 4, 3, 1, 2, 3)};
  for (psdwriter::Channel& ch : layers[0].channels) ch.stored = Bytes{};
  EXPECT_EQ(load(with_layers(layers)).rc, Psd::kDamagedLayerRecord);
}
