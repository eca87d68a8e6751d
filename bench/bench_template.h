#pragma once
// The benchmark's template: 1920x1080, 40 layers.

#include <cstdint>

#include "tools/psdwriter/psd_writer.h"

namespace bench {

inline psdwriter::Layer gradientLayer(int index, int left, int top, int width, int height) {
  psdwriter::Layer layer = psdwriter::solidLayer("layer " + std::to_string(index), left, top, width, height, 0, 0, 0);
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

inline psdwriter::Document largeTemplate() {
  psdwriter::Document doc;
  doc.width = 1920;
  doc.height = 1080;
  for (int i = 0; i < 40; ++i) {
    if (i % 5 == 0) {
      doc.layers.push_back(gradientLayer(i, 0, 0, 1920, 1080));
    } else {
      doc.layers.push_back(gradientLayer(i, (i * 97) % 1400, (i * 53) % 800, 480, 270));
    }
  }
  return doc;
}

}  // namespace bench
