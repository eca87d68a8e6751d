/*
 * Writes small documents with animation frames and per-layer frame states, loads them and compares
 * what the reader made of them. Frames come from the document's resources and states from a block
 * in each layer; the reader joins the two by frame id. The helpers build an animated document and
 * flatten the loaded frames and states into plain values, so that a test can compare whole lists
 * at once.
 */
#include <gtest/gtest.h>

#include "tests/pictor/psd/psd_fixtures.h"
#include "tools/psdwriter/psd_blocks.h"

using namespace psdtest;
using psdwriter::FrameEntry;
using psdwriter::LayerState;

namespace {

std::vector<std::pair<int, int>> frames_of(const Psd::Document& doc) {
  std::vector<std::pair<int, int>> out;
  for (const auto& f : doc.frames) out.push_back({f.id, f.delay});
  return out;
}

// The unrelated resource 1005 comes first, so the reader has to step over it to reach the
// animation.
psdwriter::Document animated(const std::vector<FrameEntry>& frames, std::vector<psdwriter::Layer> layers) {
  psdwriter::Document layout = canvas();
  layout.resources = {{1005, "", Bytes(4, 0)}, psdwriter::animation_resource(frames)};
  layout.layers = std::move(layers);
  return layout;
}

// The base values differ from the defaults on purpose of the comparison: x 100, y 50 and opacity
// 200 show up in the results wherever a state doesn't change them.
psdwriter::Layer stateful_layer(const std::vector<LayerState>& states) {
  psdwriter::Layer l = psdwriter::solid_layer("L", 100, 50, 2, 2, 1, 2, 3);
  l.opacity = 200;
  l.blocks.push_back(psdwriter::frame_state_block(states));
  return l;
}

struct State {
  int frameId, x, y, opacity;
  bool visible;
  bool operator==(const State& o) const {
    return frameId == o.frameId && x == o.x && y == o.y && opacity == o.opacity && visible == o.visible;
  }
};

std::vector<State> states_of(const Psd::Layer& l) {
  std::vector<State> out;
  for (const auto& s : l.frameStates) out.push_back({s.frameId, s.x, s.y, s.opacity, s.visible});
  return out;
}

}  // namespace

// Delays are stored in hundredths of a second and read as milliseconds, so 10 becomes 100. A frame
// without a delay gets 0.
TEST(PsdAnimation, FramesFromTheAnimationResource) {
  const Loaded l = load(animated({{11, 10}, {12, 50}, {13, std::nullopt}}, {}));
  ASSERT_EQ(l.rc, 0);
  EXPECT_EQ(frames_of(*l.doc), (std::vector<std::pair<int, int>>{{11, 100}, {12, 500}, {13, 0}}));
}

// Frames are read from resources 4000 and 4003 but not 4004, and not under the tag "AnXs". An
// element without "FrID" is skipped while the one after it still counts. A descriptor cut by 3
// bytes yields no frames at all, yet the load itself succeeds.
TEST(PsdAnimation, OnlyMarkedResourcesCarryFrames) {
  const Bytes desc = psdwriter::descriptor(
      "null", {{"FrIn", psdwriter::desc_list({psdwriter::desc_object("null", {{"FrID", psdwriter::desc_long(1)}})})}});
  struct Case {
    psdwriter::Resource resource;
    std::size_t frames;
  };
  const Case cases[] = {
      {{4000, "", psdwriter::animation_resource_data(desc)}, 1},
      {{4003, "", psdwriter::animation_resource_data(desc)}, 1},
      {{4004, "", psdwriter::animation_resource_data(desc)}, 0},
      {{4000, "", psdwriter::animation_resource_data(desc, "AnXs")}, 0},
      {{4000, "", Bytes{'m', 'a', 'n', 'i'}}, 0},
      // no "FrIn", an element without "FrID", a damaged descriptor
      {{4000, "", psdwriter::animation_resource_data(psdwriter::descriptor("null", {}))}, 0},
      {{4000, "",
        psdwriter::animation_resource_data(psdwriter::descriptor(
            "null",
            {{"FrIn", psdwriter::desc_list({psdwriter::desc_object("null", {{"FrDl", psdwriter::desc_long(5)}}),
                                            psdwriter::desc_object("null", {{"FrID", psdwriter::desc_long(2)}})})}}))},
       1},
      {{4000, "", psdwriter::animation_resource_data(Bytes(desc.begin(), desc.end() - 3))}, 0},
  };
  for (const Case& c : cases) {
    psdwriter::Document layout = canvas();
    layout.resources = {c.resource};
    const Loaded l = load(layout);
    ASSERT_EQ(l.rc, 0);
    EXPECT_EQ(l.doc->frames.size(), c.frames) << c.resource.id;
  }
}

// Frames are appended in the order of the resources, without replacing those of an earlier one.
TEST(PsdAnimation, FramesOfSeveralResourcesFollowEachOther) {
  psdwriter::Document layout = canvas();
  layout.resources = {psdwriter::animation_resource({{1, 1}}, 4000),
                      psdwriter::animation_resource({{2, 2}, {3, 3}}, 4002)};
  const Loaded l = load(layout);
  EXPECT_EQ(frames_of(*l.doc), (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}, {3, 30}}));
}

// Offsets are added to the layer's own position: 100 + 10 gives 110. The third state sets nothing,
// so frame 13 keeps both the 110 and the hidden flag of frame 12.
TEST(PsdFrameStates, ValuesCarryOverFromFrameToFrame) {
  LayerState first;
  first.frames = {11};
  LayerState second;
  second.frames = {12};
  second.enabled = false;
  second.dx = 10;
  LayerState third;
  third.frames = {13};
  const Loaded l = load(animated({{11, 10}, {12, 10}, {13, 10}}, {stateful_layer({first, second, third})}));
  ASSERT_EQ(l.rc, 0);
  EXPECT_EQ(states_of(*l.doc->layers[0]),
            (std::vector<State>{{11, 100, 50, 200, true}, {12, 110, 50, 200, false}, {13, 110, 50, 200, false}}));
}

// The offset applies once to each named frame and doesn't add up: all three get 50 - 20 = 30.
TEST(PsdFrameStates, AStateServesEveryFrameItNames) {
  LayerState shared;
  shared.frames = {11, 12, 13};
  shared.dy = -20;
  const Loaded l = load(animated({{11, 10}, {12, 10}, {13, 10}}, {stateful_layer({shared})}));
  ASSERT_EQ(l.rc, 0);
  EXPECT_EQ(states_of(*l.doc->layers[0]),
            (std::vector<State>{{11, 100, 30, 200, true}, {12, 100, 30, 200, true}, {13, 100, 30, 200, true}}));
}

TEST(PsdFrameStates, MatchingAndValues) {
  LayerState any;  // no "FrLs": matches every frame
  any.opacityPercent = 50;
  any.dx = -20;
  LayerState never;
  never.frames = {99};
  never.enabled = false;
  // An empty frame list acts like a missing one and matches every frame.
  LayerState emptyList;
  emptyList.emptyFrameList = true;
  emptyList.opacityPercent = 100;
  struct Case {
    std::vector<LayerState> states;
    std::vector<State> expected;
  };
  // In the third case the hidden flag comes from the state for frame 99 and the rest from the
  // state after it. Alone, that state matches no frame and the layer gets no states.
  const Case cases[] = {
      {{any}, {{1, 80, 50, 127, true}, {2, 80, 50, 127, true}}},
      {{emptyList}, {{1, 100, 50, 255, true}, {2, 100, 50, 255, true}}},
      // a state that names no frame of the document still leaves its values
      {{never, any}, {{1, 80, 50, 127, false}, {2, 80, 50, 127, false}}},
      {{never}, {}},
  };
  for (const Case& c : cases) {
    const Loaded l = load(animated({{1, 5}, {2, 5}}, {stateful_layer(c.states)}));
    ASSERT_EQ(l.rc, 0);
    EXPECT_EQ(states_of(*l.doc->layers[0]), c.expected);
  }
}

// 50 percent of 255 is 127.5 and gives 127, while 33.3 percent is 84.915 and gives 85. Neither
// plain truncation nor rounding halves up meets both.
TEST(PsdFrameStates, OpacityPercentages) {
  for (auto [percent, expected] : std::vector<std::pair<double, int>>{{100, 255}, {50, 127}, {0, 0}, {33.3, 85}}) {
    LayerState s;
    s.opacityPercent = percent;
    const Loaded l = load(animated({{1, 1}}, {stateful_layer({s})}));
    ASSERT_EQ(l.doc->layers[0]->frameStates.size(), 1u);
    EXPECT_EQ(l.doc->layers[0]->frameStates[0].opacity, expected) << percent;
  }
}

TEST(PsdFrameStates, NoStatesWithoutFramesOrItems) {
  LayerState s;
  s.dx = 5;
  // a still image
  psdwriter::Document still = canvas();
  still.layers = {stateful_layer({s})};
  // The loaded result is a temporary that owns the document, so nothing taken from it may be used
  // after this statement.
  EXPECT_TRUE(load(still).doc->layers[0]->frameStates.empty());
  // an "shmd" block with no items, or only other items
  psdwriter::Layer empty = psdwriter::solid_layer("E", 0, 0, 1, 1, 0, 0, 0);
  // These four bytes are the item count, here zero.
  empty.blocks.push_back({"shmd", Bytes{0, 0, 0, 0}});
  psdwriter::Layer decoys = psdwriter::solid_layer("D", 0, 0, 1, 1, 0, 0, 0);
  psdwriter::InfoBlock onlyDecoy = psdwriter::frame_state_block({s}, {"cust", "tmln"});
  // Byte 3 is the low byte of the big-endian item count; 2 covers just the two decoys "cust" and
  // "tmln".
  onlyDecoy.data[3] = 2;  // the count stops before "mlst"
  decoys.blocks.push_back(onlyDecoy);
  const Loaded l = load(animated({{1, 1}}, {empty, decoys}));
  ASSERT_EQ(l.rc, 0);
  EXPECT_TRUE(l.doc->layers[0]->frameStates.empty());
  EXPECT_TRUE(l.doc->layers[1]->frameStates.empty());
}
