// KX-Pictor on templates in the forms other image editors write: a layer
// with a vector mask and a pixel mask, 16-bit layers in an "Lr16" block,
// channels in another order, many extra channels; and the lines that say
// which layers a frame leaves out.

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "tests/pictor/program_helpers.h"
#include "tests/support/test_support.h"
#include "tools/psdwriter/psd_blocks.h"

using pictortest::canvas;
using pictortest::state_lines;

namespace {

constexpr int kW = 12, kH = 8;

// The samples of the test layer: every pixel its own colour, the
// transparency graded from 0 to 255 (`alpha` 255 is opaque).
int red(int x, int y) { return (x * 21 + y * 3) % 256; }
int green(int x, int y) { return (y * 31 + x) % 256; }
int blue(int x, int y) { return (x + y) * 11 % 256; }
int alpha(int x, int y) { return (x * 23 + y * 7) % 256; }

using Sample = std::function<int(int x, int y)>;

// A kW x kH layer at (left, top) with the samples above (8 bits), its
// channels PackBits-compressed, transparency first.
psdwriter::Layer graded_layer(const std::string& name, int left, int top) {
  psdwriter::Layer layer = psdwriter::solid_layer(name, left, top, kW, kH, 0, 0, 0);
  const Sample samples[] = {alpha, red, green, blue};
  for (std::size_t c = 0; c < layer.channels.size(); ++c) {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        layer.channels[c].samples[static_cast<std::size_t>(y * kW + x)] = static_cast<std::uint8_t>(samples[c](x, y));
      }
    }
  }
  return layer;
}

class KxPictorEditorFiles : public pictortest::ProgramTest {
 protected:
  // Renders the template as the only one of its folder; the frame.
  QImage render(const psdwriter::Document& doc) {
    write_template("t", "t.psd", doc);
    write_render_options();
    write_descriptor("Template = t\r\n");
    result = run();
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
    state = state_lines(at("pictor.end.state"));
    return QImage(at("t.0000.png"));
  }
  // The frame shows the graded layer at (left, top) with `opacity` over a
  // transparent canvas, and nothing elsewhere; a layer without its
  // transparency channel (`opaque`) covers its whole rectangle.
  void expect_graded_layer(const QImage& frame, int left, int top, int opacity, int canvasW, int canvasH,
                           bool opaque = false) {
    ASSERT_EQ(frame.size(), QSize(canvasW, canvasH));
    for (int cy = 0; cy < canvasH; ++cy) {
      for (int cx = 0; cx < canvasW; ++cx) {
        const int x = cx - left, y = cy - top;
        const bool inside = x >= 0 && y >= 0 && x < kW && y < kH;
        const int a = inside ? (opaque ? 255 : alpha(x, y)) * opacity / 255 : 0;
        const QColor c = frame.pixelColor(cx, cy);
        ASSERT_EQ(c.alpha(), a) << cx << "," << cy;
        if (a == 0) continue;
        ASSERT_EQ(c.red(), red(x, y)) << cx << "," << cy;
        ASSERT_EQ(c.green(), green(x, y)) << cx << "," << cy;
        ASSERT_EQ(c.blue(), blue(x, y)) << cx << "," << cy;
      }
    }
  }
  void expect_no_warnings() {
    EXPECT_TRUE(state.filter("WARNING").isEmpty() && state.filter("ERROR").isEmpty()) << state.join('\n').toStdString();
  }

  testsupport::RunResult result;
  QStringList state;
};

}  // namespace

TEST_F(KxPictorEditorFiles, LayerWithAVectorMaskAndAPixelMaskIsDrawn) {
  // Photoshop's mask data for both masks: flags with the vector bit, the
  // pixel mask's own real flags 0 or "disabled".
  for (const std::uint8_t pixelFlags : {0, 2}) {
    psdwriter::Document doc = canvas(16, 10);
    psdwriter::Layer layer = graded_layer("masked", 2, 1);
    psdwriter::add_vector_and_pixel_mask(layer, {1, 2, 7, 10}, {2, 4, 9, 14}, 255);
    layer.maskData = psdwriter::mask_data(psdwriter::vector_and_pixel_mask({1, 2, 7, 10}, {2, 4, 9, 14}, pixelFlags));
    doc.layers = {layer};
    const QImage frame = render(doc);
    expect_graded_layer(frame, 2, 1, 255, 16, 10);
    expect_no_warnings();
  }
}

TEST_F(KxPictorEditorFiles, SixteenBitLayersInAnLr16Block) {
  // 16-bit samples 120 below those of the 8-bit values (v * 257), so that
  // each comes to its 8-bit value only when rounded to the nearest; the
  // layer list in an "Lr16" block, the layer information empty in the ways
  // editors leave it.
  psdwriter::Layer layer = graded_layer("deep", 3, 0);
  psdwriter::widen_to_16_bits(layer);
  for (auto& ch : layer.channels) {
    ch.compression = 3;
    for (std::size_t i = 0; i < ch.samples.size(); i += 2) {
      const int s = std::max(0, ch.samples[i] * 257 - 120);
      ch.samples[i] = static_cast<std::uint8_t>(s >> 8);
      ch.samples[i + 1] = static_cast<std::uint8_t>(s);
    }
  }
  struct Form {
    const char* name;
    std::function<void(psdwriter::Document&)> shape;
  };
  const Form forms[] = {
      {"layer information of length 0", [](psdwriter::Document&) {}},
      {"layer information with a count of 0", [](psdwriter::Document& d) { d.layerCount = 0; }},
      {"another block first",
       [](psdwriter::Document& d) {
         d.globalBlocks.insert(d.globalBlocks.begin(), psdwriter::InfoBlock{"Patt", {}});
       }},
      {"a count of 0 padded to four, a block first",
       [](psdwriter::Document& d) {
         d.layerCount = 0;
         d.layerInfoPad = 4;
         d.globalBlocks.insert(d.globalBlocks.begin(), psdwriter::InfoBlock{"Mt16", {}});
       }},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    psdwriter::Document doc = canvas(16, 8);
    doc.depth = 16;
    doc.globalBlocks = {psdwriter::layer_list_block("Lr16", {layer}, 16)};
    form.shape(doc);
    expect_graded_layer(render(doc), 3, 0, 255, 16, 8);
    expect_no_warnings();
  }
}

TEST_F(KxPictorEditorFiles, TransparencyIsChannelMinusOneWhereverItStands) {
  // The layer at opacity 204 in two nested groups that have opacities of
  // their own (which frames do not apply), their records with Photoshop's
  // empty rectangles or with the group's bounds as other editors store them.
  const std::vector<std::int16_t> orders[] = {{0, 1, 2, -1}, {2, -1, 0, 1}, {-1, 0, 1, 2}};
  const std::optional<psdwriter::MaskRect> groupBounds[] = {std::nullopt, psdwriter::MaskRect{1, 1, 1 + kH, 1 + kW}};
  for (const auto& bounds : groupBounds) {
    for (const auto& order : orders) {
      SCOPED_TRACE(std::to_string(order.front()) + (bounds ? " with group bounds" : ""));
      psdwriter::Layer layer = graded_layer("ordered", 1, 1);
      psdwriter::order_channels(layer, order);
      layer.opacity = 204;
      psdwriter::Document doc = canvas(16, 10);
      doc.layers =
          psdwriter::in_group("outer", psdwriter::in_group("inner", {layer}, 128, true, bounds), 200, true, bounds);
      expect_graded_layer(render(doc), 1, 1, 204, 16, 10);
      expect_no_warnings();
    }
  }
}

// A layer stored without a transparency channel (as editors store a
// background turned into a layer) covers its rectangle: its first channel,
// red, is colour and never its transparency.
TEST_F(KxPictorEditorFiles, ALayerWithoutATransparencyChannelIsOpaque) {
  const std::vector<std::int16_t> orders[] = {{0, 1, 2}, {2, 1, 0}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order.front());
    psdwriter::Layer layer = graded_layer("background", 2, 1);
    psdwriter::order_channels(layer, order);
    ASSERT_EQ(layer.channels.size(), 3u);
    layer.opacity = 128;
    psdwriter::Document doc = canvas(16, 10);
    doc.layers = {layer};
    expect_graded_layer(render(doc), 2, 1, 128, 16, 10, true);
    expect_no_warnings();
  }
}

TEST_F(KxPictorEditorFiles, ExtraChannelsAreLeftOut) {
  // 57 channels: the colour and transparency, then 53 spot and alpha
  // channels, which must not reach the frame.
  psdwriter::Document doc = canvas(16, 10);
  doc.channels = 57;
  psdwriter::Layer layer = graded_layer("many", 4, 2);
  psdwriter::add_extra_channels(layer, 57, 0x5A);
  std::vector<std::int16_t> order;
  for (std::int16_t id = 0; id < 56; ++id) {
    if (id == 5) order.push_back(-1);  // the transparency among them
    order.push_back(id);
  }
  psdwriter::order_channels(layer, order);
  ASSERT_EQ(layer.channels.size(), 57u);
  doc.layers = {layer};
  expect_graded_layer(render(doc), 4, 2, 255, 16, 10);
  expect_no_warnings();
}

TEST_F(KxPictorEditorFiles, EveryLayerLeftOutSaysSo) {
  // A 32-bit document's layers (in an "Lr32" block) cannot be drawn: each
  // has its line in the state file and on the console, and the frame, fully
  // transparent although two layers with pixels are visible in it, one
  // line more.
  psdwriter::Document doc = canvas(8, 4);
  doc.depth = 32;
  psdwriter::Layer a = psdwriter::solid_layer("a", 0, 0, 4, 2, 0, 0, 0);
  psdwriter::Layer b = psdwriter::solid_layer("b", 2, 1, 4, 2, 0, 0, 0);
  for (psdwriter::Layer* l : {&a, &b}) {
    for (auto& ch : l->channels) {
      ch.compression = 0;
      ch.samples.assign(4u * 4 * 2, 0x3F);
    }
  }
  doc.globalBlocks = {psdwriter::layer_list_block("Lr32", {a, b}, 32)};
  const QImage frame = render(doc);
  ASSERT_EQ(frame.size(), QSize(8, 4));
  const QStringList expected = {
      "WARNING: 1:  layer 'as' failed: layers of 32-bit documents are not drawn",
      "WARNING: 1:  layer 'bs' failed: layers of 32-bit documents are not drawn",
      "WARNING: 1: frame t.0000.png is fully transparent although it has visible layers with pixels"};
  EXPECT_EQ(state.filter("WARNING"), expected);
  for (const QString& line : expected) EXPECT_TRUE(result.out.contains(("\n" + line).toUtf8())) << line.toStdString();
}

TEST_F(KxPictorEditorFiles, FramesEmptyByDesignGetNoLineOfTheirOwn) {
  // Nothing visible in the second frame: layers hidden by a frame state or
  // a rule, faded out, off the canvas or without a pixel.
  psdwriter::Document doc = canvas(8, 4);
  doc.resources = {psdwriter::animation_resource({{1, 10}, {2, 10}})};
  psdwriter::Layer shown = psdwriter::solid_layer("shown", 0, 0, 2, 2, 9, 9, 9);
  psdwriter::LayerState on, off;
  on.frames = {1};
  off.frames = {2};
  off.enabled = false;
  shown.blocks.push_back(psdwriter::frame_state_block({on, off}));
  psdwriter::Layer rule = psdwriter::solid_layer("rule {SHOW=}", 0, 0, 2, 2, 9, 9, 9);
  psdwriter::Layer faded = psdwriter::solid_layer("faded", 0, 0, 2, 2, 9, 9, 9);
  faded.opacity = 0;
  psdwriter::Layer away = psdwriter::solid_layer("away", 20, 20, 2, 2, 9, 9, 9);
  psdwriter::Layer clear = psdwriter::solid_layer("clear", 0, 0, 8, 4, 9, 9, 9, 0);
  doc.layers = {shown, rule, faded, away, clear};
  write_template("t", "t.psd", doc);
  write_render_options();
  write_descriptor("Template = t\r\n");
  ASSERT_EQ(run().exitCode, 0);
  const QStringList lines = state_lines(at("pictor.end.state"));
  EXPECT_TRUE(lines.filter("WARNING").isEmpty()) << lines.join('\n').toStdString();
  EXPECT_EQ(QImage(at("t.0000.png")).pixelColor(1, 1), QColor(9, 9, 9, 255));
  EXPECT_EQ(QImage(at("t.0001.png")).pixelColor(1, 1).alpha(), 0);
}

TEST_F(KxPictorEditorFiles, GroupRecordsWithARectangleButNoChannelDataAreDrawn) {
  // Some editors give a group's two records the group's rectangle and store
  // each of their channels as nothing but the compression field.
  psdwriter::Document doc = canvas(16, 10);
  doc.layers = psdwriter::in_group("G", {graded_layer("inside", 3, 2)}, 255, true, psdwriter::MaskRect{0, 0, 10, 16});
  for (psdwriter::Layer* record : {&doc.layers.front(), &doc.layers.back()}) {
    for (psdwriter::Channel& ch : record->channels) {
      ch.compression = 0;
      ch.stored = psdwriter::Bytes{};
    }
  }
  const QImage frame = render(doc);
  expect_graded_layer(frame, 3, 2, 255, 16, 10);
  expect_no_warnings();
}

TEST_F(KxPictorEditorFiles, ImageReadyResourcesSignedMeSaAreRead) {
  // Photoshop CC keeps ImageReady's slices and rollovers (ids 7000 to 7003)
  // under the signature "MeSa", among its own "8BIM" resources.
  psdwriter::Document doc = canvas(16, 10);
  doc.resources = {{1005, "", psdwriter::Bytes(16, 1)}};
  for (std::uint16_t id = 7000; id <= 7003; ++id) doc.resources.push_back({id, "", psdwriter::Bytes(6, 2), "MeSa"});
  doc.resources.push_back(psdwriter::animation_resource({{1, 10}, {2, 10}}));
  doc.layers = {graded_layer("picture", 2, 1)};
  const QImage frame = render(doc);
  expect_graded_layer(frame, 2, 1, 255, 16, 10);
  EXPECT_TRUE(QFileInfo::exists(at("t.0001.png")));
  expect_no_warnings();
}
