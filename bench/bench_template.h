#pragma once
// The benchmark's template: 1920x1080, 40 layers.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/psdwriter/psd_blocks.h"
#include "tools/psdwriter/psd_writer.h"

namespace bench {

inline psdwriter::Layer gradient_layer(int index, int left, int top, int width, int height) {
  psdwriter::Layer layer = psdwriter::solid_layer("layer " + std::to_string(index), left, top, width, height, 0, 0, 0);
  for (std::size_t c = 0; c < layer.channels.size(); ++c) {
    auto& ch = layer.channels[c];
    ch.compression = index % 3 == 0 ? 2 : index % 3 == 1 ? 1 : 3;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const auto v = static_cast<std::uint8_t>(c == 0 ? (x / 64 % 2 ? 255 : 0) : (x + y * (c + 1) + index) / 4);
        ch.samples[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = v;
      }
    }
  }
  return layer;
}

// A 1920x1080 canvas with `frames` animation frames of 40 ms.
inline psdwriter::Document animated_canvas(int frames) {
  psdwriter::Document doc;
  doc.width = 1920;
  doc.height = 1080;
  std::vector<psdwriter::FrameEntry> specs;
  for (int f = 0; f < frames; ++f) specs.push_back({f + 1, 4});
  doc.resources = {psdwriter::animation_resource(specs)};
  return doc;
}

// Layer i: full canvas when `full`, else 480x270 at a place of its own.
inline psdwriter::Layer bench_layer(int i, bool full) {
  return full ? gradient_layer(i, 0, 0, 1920, 1080) : gradient_layer(i, (i * 97) % 1400, (i * 53) % 800, 480, 270);
}

// Pixel layers 0 to count - 1 (the first two full size) over `frames`
// frames: odd ones move right, those not divisible by three move down,
// every fourth fades.
inline void add_moving_layers(psdwriter::Document& doc, int count, int frames) {
  for (int i = 0; i < count; ++i) {
    psdwriter::Layer layer = bench_layer(i, i < 2);
    std::vector<psdwriter::LayerState> states;
    for (int f = 0; f < frames; ++f) {
      psdwriter::LayerState s;
      s.frames = {f + 1};
      s.dx = i % 2 ? f * 6 : 0;
      s.dy = i % 3 ? f * 2 : 0;
      s.opacityPercent = i % 4 == 0 ? 100 - f * 3 : 100;
      states.push_back(s);
    }
    layer.blocks.push_back(psdwriter::frame_state_block(states));
    doc.layers.push_back(std::move(layer));
  }
}

// A type layer filled from the fields its text names: white, 48 px, in a
// 900 x 80 box at (100, top).
inline psdwriter::Layer field_text_layer(int index, const std::u16string& text, int top) {
  psdwriter::Layer layer = psdwriter::solid_layer("text " + std::to_string(index), 100, top, 900, 80, 0, 0, 0, 0);
  psdwriter::TypeLayer type;
  type.text = text;
  type.transform[4] = 100;
  type.transform[5] = top;
  type.box = std::vector<double>{0, 0, 900, 80};
  psdwriter::StyleRun run;
  run.fontSize = 48;
  run.fill = std::vector<double>{1, 1, 1, 1};
  type.runs = {run};
  layer.blocks.push_back(psdwriter::type_layer_block(type));
  return layer;
}

// Every layer moves and fades over the frames; every eighth is a type layer.
inline psdwriter::Document large_template() {
  constexpr int kFrames = 12;
  psdwriter::Document doc = animated_canvas(kFrames);
  for (int i = 0; i < 40; ++i) {
    psdwriter::Layer layer = bench_layer(i, i % 5 == 0);
    std::vector<psdwriter::LayerState> states;
    for (int f = 0; f < kFrames; ++f) {
      psdwriter::LayerState s;
      s.frames = {f + 1};
      s.dx = f * 4;
      s.opacityPercent = 100 - f * 5;
      s.enabled = (f + i) % 7 != 0;
      states.push_back(s);
    }
    layer.blocks.push_back(psdwriter::frame_state_block(states));
    if (i % 8 == 7) {
      psdwriter::TypeLayer type;
      type.text = u"Field {title} and {subtitle}";
      type.box = std::vector<double>{0, 0, 480, 270};
      type.runs = {psdwriter::StyleRun{}, psdwriter::StyleRun{}};
      type.runLengths = {14, 14};
      layer.blocks.push_back(psdwriter::type_layer_block(type));
    }
    doc.layers.push_back(std::move(layer));
  }
  return doc;
}

}  // namespace bench
