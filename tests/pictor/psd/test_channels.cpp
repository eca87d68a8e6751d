#include <random>

#include <gtest/gtest.h>

#include "pictor/psd/channel.h"
#include "tests/pictor/psd/psd_fixtures.h"
#include "tools/psdwriter/heavy_templates.h"

using namespace psdtest;
using psdwriter::Channel;
using psdwriter::Layer;

namespace {

Layer layer_with(int width, int height, std::vector<Channel> channels) {
  Layer l = named("L");
  l.right = width;
  l.bottom = height;
  l.channels = std::move(channels);
  return l;
}

// The decoded channels of a one-layer document.
std::vector<Psd::Channel> decode(const Layer& layer, int depth = 8, std::uint16_t mode = 3, int* rc = nullptr) {
  psdwriter::Document layout = canvas();
  layout.depth = static_cast<std::uint16_t>(depth);
  layout.colourMode = mode;
  layout.layers = {layer};
  Loaded l = load(layout);
  if (rc) *rc = l.rc;
  if (l.rc != 0 || l.doc->layers.empty()) return {};
  return l.doc->layers[0]->channels;
}

Channel stored(std::int16_t id, std::uint16_t compression, Bytes bytes) {
  Channel c;
  c.id = id;
  c.compression = compression;
  c.stored = std::move(bytes);
  return c;
}

Bytes row_counts(std::vector<std::uint16_t> counts, Bytes data) {
  psdwriter::ByteWriter w;
  for (auto c : counts) w.u16(c);
  w.bytes(data);
  return w.take();
}

}  // namespace

TEST(PsdChannels, RawSizes) {
  const auto ch = decode(layer_with(3, 2, {stored(0, 0, Bytes{1, 2, 3, 4, 5, 6})}));
  ASSERT_EQ(ch.size(), 1u);
  EXPECT_EQ(ch[0].size, 6);
  EXPECT_EQ(ch[0].data, (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ch[0].length, 8);

  // depth 1: a 10-pixel row takes 2 bytes
  const auto bits = decode(layer_with(10, 1, {stored(0, 0, Bytes{0xFF, 0xC0})}), 1, 0);
  ASSERT_EQ(bits.size(), 1u);
  EXPECT_EQ(bits[0].size, 2);
}

TEST(PsdChannels, PackBitsRows) {
  struct Case {
    Bytes row;
    Bytes expected;  // a 3-byte row
  };
  const Case cases[] = {
      {{0xFE, 0x07}, {7, 7, 7}},
      {{0x02, 0x01, 0x02, 0x03}, {1, 2, 3}},
      {{0x80}, {0, 0, 0}},
      {{0x00, 0x09}, {9, 0, 0}},              // short row: the rest stays unwritten
      {{0x05, 1, 2, 3, 4, 5, 6}, {1, 2, 3}},  // a long literal is cut at the row
      {{0x81, 0x04}, {4, 4, 4}},              // a long run is cut at the row
  };
  for (const Case& c : cases) {
    // the second row starts at its own offset whatever the first gave
    Bytes data = c.row;
    data.insert(data.end(), {0x02, 7, 8, 9});
    const auto ch =
        decode(layer_with(3, 2, {stored(0, 1, row_counts({static_cast<std::uint16_t>(c.row.size()), 4}, data))}));
    ASSERT_EQ(ch.size(), 1u);
    Bytes expected = c.expected;
    expected.insert(expected.end(), {7, 8, 9});
    EXPECT_EQ(ch[0].data, expected);
  }
}

TEST(PsdChannels, ZipWithPrediction) {
  Channel c8;
  c8.id = 0;
  c8.compression = 3;
  c8.samples = {1, 2, 3, 4};  // stored as 01 01 01 01
  EXPECT_EQ(decode(layer_with(4, 1, {c8}))[0].data, (Bytes{1, 2, 3, 4}));

  Channel c16;
  c16.id = 0;
  c16.compression = 3;
  c16.samples = {0x00, 0xFF, 0x01, 0x00};  // stored as 0x00FF, 0x0001
  EXPECT_EQ(decode(layer_with(2, 1, {c16}), 16)[0].data, (Bytes{0x00, 0xFF, 0x01, 0x00}));
}

TEST(PsdChannels, EveryCompressionRoundTrips) {
  std::mt19937 gen(7);
  for (int depth : {8, 16}) {
    for (std::uint16_t compression : {0, 1, 2, 3}) {
      const int w = 37, h = 5;
      Channel a, b;
      a.id = -1;
      b.id = 0;
      a.compression = b.compression = compression;
      const std::size_t n = static_cast<std::size_t>(w * h * depth / 8);
      for (std::size_t i = 0; i < n; ++i) {
        a.samples.push_back(static_cast<std::uint8_t>(i % 7 < 3 ? 5 : gen()));
        b.samples.push_back(static_cast<std::uint8_t>(i / 40));
      }
      const auto ch = decode(layer_with(w, h, {a, b}), depth);
      ASSERT_EQ(ch.size(), 2u) << depth << " " << compression;
      EXPECT_EQ(ch[0].data, a.samples) << depth << " " << compression;
      EXPECT_EQ(ch[1].data, b.samples) << depth << " " << compression;
    }
  }
}

TEST(PsdChannels, StoredLengthDecidesWhereTheNextChannelStarts) {
  Channel zip;
  zip.id = 0;
  zip.compression = 2;
  zip.samples = Bytes(16, 3);
  Channel next;
  next.id = 1;
  next.samples = Bytes(16, 9);
  psdwriter::Document layout = canvas();
  layout.layers = {layer_with(4, 4, {zip, next})};
  const Loaded l = load(layout);
  ASSERT_EQ(l.rc, 0);
  const auto& ch = l.doc->layers[0]->channels;
  EXPECT_EQ(ch[0].data, Bytes(16, 3));
  EXPECT_EQ(ch[1].data, Bytes(16, 9));
}

TEST(PsdChannels, DamagedZipKeepsWhatCameOut) {
  Bytes garbage(10, 0x55);
  const auto ch = decode(layer_with(2, 2, {stored(0, 2, garbage), stored(1, 0, Bytes{1, 2, 3, 4})}));
  ASSERT_EQ(ch.size(), 2u);
  EXPECT_EQ(ch[0].size, 4);
  EXPECT_EQ(ch[1].data, (Bytes{1, 2, 3, 4}));
}

TEST(PsdChannels, EmptyLayerDecodesNothing) {
  const auto ch = decode(layer_with(0, 3, {stored(0, 1, row_counts({0, 0, 0}, {})), stored(1, 0, {})}));
  ASSERT_EQ(ch.size(), 2u);
  EXPECT_EQ(ch[0].size, 0);
  EXPECT_TRUE(ch[1].data.empty());
}

TEST(PsdChannels, UnknownCompression) {
  int rc = 0;
  decode(layer_with(1, 1, {stored(0, 4, {0})}), 8, 3, &rc);
  EXPECT_EQ(rc, Psd::kUnsupportedCompression);
}

TEST(PsdChannels, MaskChannelHasTheMasksSize) {
  Layer l = layer_with(4, 4, {stored(0, 0, Bytes(16, 1)), stored(-2, 0, Bytes{9, 8, 7, 6, 5, 4})});
  psdwriter::ByteWriter mask;
  for (std::int32_t v : {1, 1, 3, 4}) mask.i32(v);  // 3 wide, 2 high
  mask.zeros(4);
  l.maskData = mask.take();
  const auto ch = decode(l);
  ASSERT_EQ(ch.size(), 2u);
  EXPECT_EQ(ch[1].size, 6);
  EXPECT_EQ(ch[1].data, (Bytes{9, 8, 7, 6, 5, 4}));
}

TEST(PsdChannels, RealUserMaskHasItsRectanglesSize) {
  // The real user mask's rectangle follows the layer mask's flags in every
  // block long enough to hold it, with or without the mask parameters.
  struct Case {
    std::uint8_t flags, realFlags, parameters;
    std::size_t length;
  };
  const Case cases[] = {
      {0, 0, 0, 36},
      {0x10, 0, 0x0F, 56},  // every parameter after the real mask
      {0x11, 0x01, 0x05, 40},
  };
  for (const Case& c : cases) {
    psdwriter::LayerMask form;
    form.rect = {1, 1, 3, 4};  // 3 wide, 2 high
    form.flags = c.flags;
    form.realRect = psdwriter::MaskRect{0, 2, 2, 4};  // 2 by 2
    form.realFlags = c.realFlags;
    form.parameters = c.parameters;
    Layer l = layer_with(
        4, 4, {stored(0, 0, Bytes(16, 1)), stored(-2, 0, Bytes{9, 8, 7, 6, 5, 4}), stored(-3, 0, Bytes{3, 2, 1, 0})});
    l.maskData = psdwriter::mask_data(form);
    ASSERT_EQ(l.maskData.size(), c.length);
    psdwriter::Document layout = canvas();
    layout.layers = {l, psdwriter::solid_layer("next", 1, 1, 2, 1, 9, 9, 9)};
    const Loaded r = load(layout);
    ASSERT_EQ(r.rc, 0) << c.length;
    const auto& ch = r.doc->layers[0]->channels;
    ASSERT_EQ(ch.size(), 3u);
    EXPECT_EQ(ch[1].data, (Bytes{9, 8, 7, 6, 5, 4})) << c.length;
    EXPECT_EQ(ch[2].size, 4) << c.length;
    EXPECT_EQ(ch[2].data, (Bytes{3, 2, 1, 0})) << c.length;
    EXPECT_EQ(r.doc->layers[1]->channels[1].data, Bytes(2, 9)) << c.length;
  }
}

TEST(PsdChannels, VectorAndPixelMaskChannelsHaveTheirRectanglesSizes) {
  // Photoshop's record of a layer with both masks: -2 is the rendered
  // vector mask of the first rectangle, -3 the pixel mask of the real one.
  Layer l = psdwriter::solid_layer("both", 0, 0, 4, 4, 1, 2, 3);
  psdwriter::add_vector_and_pixel_mask(l, {0, 1, 2, 4}, {1, 0, 4, 3}, 7);
  psdwriter::Document layout = canvas();
  layout.layers = {l, psdwriter::solid_layer("next", 1, 1, 2, 1, 9, 9, 9)};
  const Loaded r = load(layout);
  ASSERT_EQ(r.rc, 0);
  const Psd::Layer& both = *r.doc->layers[0];
  EXPECT_EQ(both.maskRect.right, 4);
  EXPECT_EQ(both.realMaskRect.bottom, 4);
  ASSERT_EQ(both.channels.size(), 6u);
  EXPECT_EQ(both.channels[4].data, Bytes(6, 7));
  EXPECT_EQ(both.channels[5].data, Bytes(9, 7));
  EXPECT_EQ(both.infoBlocks.back().key, "vmsk");
  EXPECT_EQ(r.doc->layers[1]->channels[1].data, Bytes(2, 9));
}

TEST(PsdChannels, EmptyMaskRectangleHasNoSamples) {
  // Fill layers: a 20-byte mask of rectangle 0 0 0 0 whose channel holds
  // only its compression field, whatever the layer's own size.
  for (const std::uint16_t compression : {0, 1, 2, 3}) {
    Layer l = psdwriter::solid_layer("fill", 0, 0, 3, 2, 5, 6, 7);
    l.channels.push_back(stored(-2, compression, {}));
    l.maskData = Bytes(20, 0);
    psdwriter::Document layout = canvas();
    layout.layers = {l, psdwriter::solid_layer("next", 1, 1, 2, 1, 9, 9, 9)};
    const Loaded r = load(layout);
    ASSERT_EQ(r.rc, 0) << compression;
    const auto& mask = r.doc->layers[0]->channels.back();
    EXPECT_EQ(mask.id, -2);
    EXPECT_EQ(mask.length, 2);
    EXPECT_EQ(mask.size, 0);
    EXPECT_TRUE(mask.data.empty());
    EXPECT_EQ(r.doc->layers[0]->channels[1].data, Bytes(6, 5));
    EXPECT_EQ(r.doc->layers[1]->channels[0].data, Bytes(2, 255));
  }
}

TEST(PsdChannels, DataThatCannotHoldTheChannel) {
  struct Case {
    Channel channel;
    int width, height;
  };
  const Case cases[] = {
      {stored(0, 0, Bytes{1, 2, 3}), 2, 2},                  // raw, too short
      {stored(0, 1, Bytes{0, 1}), 2, 2},                     // row counts cut short
      {stored(0, 1, row_counts({2, 2}, {0xFE})), 2, 2},      // rows run past the data
      {stored(0, 1, row_counts({2}, {0x81, 1})), 30000, 1},  // too large for its data
      {stored(0, 2, Bytes(4, 0)), 30000, 30000},             // ZIP too large for its data
  };
  for (const Case& c : cases) {
    int rc = 0;
    decode(layer_with(c.width, c.height, {c.channel}), 8, 3, &rc);
    EXPECT_EQ(rc, Psd::kDamagedLayerRecord) << c.width;
  }
}

TEST(PsdChannels, ThreadsDecodeAsOneThreadDoes) {
  // Enough channels and bytes that the decode is spread over threads, of
  // every compression and both depths; then the same with a damaged channel
  // in the middle, whose failure ends the decode in the same place.
  std::mt19937 gen(11);
  for (const int depth : {8, 16}) {
    for (const bool damaged : {false, true}) {
      psdwriter::Document layout = canvas(400, 300);
      layout.depth = static_cast<std::uint16_t>(depth);
      for (int i = 0; i < 10; ++i) {
        Layer l = layer_with(200 + i * 7, 150, {});
        for (std::int16_t id = -1; id < 3; ++id) {
          Channel c;
          c.id = id;
          c.compression = static_cast<std::uint16_t>((i + id + 1) % 4);
          c.samples.resize(static_cast<std::size_t>(l.width() * l.height() * depth / 8));
          for (std::size_t k = 0; k < c.samples.size(); ++k) {
            c.samples[k] = static_cast<std::uint8_t>(k % 11 < 6 ? k / 97 : gen());
          }
          l.channels.push_back(c);
        }
        layout.layers.push_back(l);
      }
      if (damaged) {
        // row counts that promise more bytes than the channel holds
        layout.layers[4].channels[2] = stored(1, 1, row_counts(std::vector<std::uint16_t>(150, 100), {}));
      }
      const Bytes bytes = psdwriter::write_psd(layout);
      auto load_with = [&](int threads) {
        Loaded out;
        out.doc = std::make_unique<Psd::Document>();
        out.doc->decodeThreads = threads;
        out.rc = out.doc->load_bytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return out;
      };
      const Loaded one = load_with(1);
      const Loaded many = load_with(8);
      const std::string what = std::to_string(depth) + (damaged ? " damaged" : "");
      EXPECT_EQ(one.rc, damaged ? Psd::kDamagedLayerRecord : Psd::kLoaded) << what;
      ASSERT_EQ(many.rc, one.rc) << what;
      ASSERT_EQ(many.doc->layers.size(), one.doc->layers.size()) << what;
      for (std::size_t i = 0; i < one.doc->layers.size(); ++i) {
        const auto& a = one.doc->layers[i]->channels;
        const auto& b = many.doc->layers[i]->channels;
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t c = 0; c < a.size(); ++c) {
          EXPECT_EQ(a[c].size, b[c].size) << what << " layer " << i << " channel " << c;
          EXPECT_TRUE(a[c].data == b[c].data) << what << " layer " << i << " channel " << c;
          if (!damaged) {
            EXPECT_EQ(b[c].data, layout.layers[i].channels[c].samples) << what;
          }
        }
      }
      if (damaged) {
        EXPECT_FALSE(many.doc->layers[4]->channels[1].data.empty()) << what;
        EXPECT_TRUE(many.doc->layers[4]->channels[3].data.empty()) << what;
        EXPECT_TRUE(many.doc->layers[9]->channels[0].data.empty()) << what;
      }
    }
  }
}

TEST(PsdChannels, ChannelsLeftOutAreCheckedButNotDecoded) {
  // Only the transparency decoded; a damaged colour channel still fails
  // the load with the code a full decode gives.
  for (const bool damaged : {false, true}) {
    Layer l = psdwriter::solid_layer("L", 0, 0, 3, 2, 5, 6, 7, 200);
    if (damaged) l.channels[2] = stored(1, 0, Bytes{1, 2});
    psdwriter::Document layout = canvas();
    layout.layers = {l};
    const Bytes bytes = psdwriter::write_psd(layout);
    Psd::Document all;
    Psd::Document some;
    some.decodesChannel = [](std::int16_t id) { return id == -1; };
    const int rcAll = all.load_bytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    const int rcSome = some.load_bytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(rcAll, damaged ? Psd::kDamagedLayerRecord : Psd::kLoaded);
    EXPECT_EQ(rcSome, rcAll) << damaged;
    if (damaged) continue;
    const auto& ch = some.layers[0]->channels;
    ASSERT_EQ(ch.size(), 4u);
    EXPECT_EQ(ch[0].data, Bytes(6, 200));
    for (std::size_t c = 1; c < ch.size(); ++c) {
      EXPECT_EQ(ch[c].size, 0) << c;
      EXPECT_TRUE(ch[c].data.empty()) << c;
    }
  }
}

TEST(PsdChannels, ALayerListedWithoutDecodingTakesNoPixelMemory) {
  // A 3.5 MB file whose one layer of 30000 x 30000 pixels would decode to
  // 3.6 GB: loaded with no channel decoded, every channel is checked and
  // keeps no data, and each still tells the size it decodes to.
  const Bytes bytes = psdwriter::write_psd(psdwriter::big_zip_layer(30000, 64));
  EXPECT_LT(bytes.size(), 4u << 20);
  Psd::Document doc;
  doc.decodesChannel = [](std::int16_t) { return false; };
  ASSERT_EQ(doc.load_bytes(bytes.data(), static_cast<std::int64_t>(bytes.size())), Psd::kLoaded);
  ASSERT_EQ(doc.layers.size(), 1u);
  const Psd::Layer& layer = *doc.layers[0];
  EXPECT_EQ(layer.width, 30000);
  ASSERT_EQ(layer.channels.size(), 4u);
  for (const Psd::Channel& ch : layer.channels) {
    EXPECT_EQ(ch.size, 0) << ch.id;
    EXPECT_TRUE(ch.data.empty()) << ch.id;
    EXPECT_EQ(ch.data.capacity(), 0u) << ch.id;
    EXPECT_EQ(layer.decoded_size(ch, doc.depth), 900000000) << ch.id;
  }
}
