#pragma once
// A type layer's drawn text as the frame tests need it: any 16-bit values,
// transparency included.

#include <cstdint>
#include <random>

#include "pictor/text_layer.h"

namespace pictortest {

inline pictor::TextImage random_text(int w, int h, std::mt19937& gen) {
  pictor::TextImage t;
  t.width = w;
  t.height = h;
  t.empty = false;
  t.rgba.resize(static_cast<std::size_t>(w * h * 4));
  for (auto& v : t.rgba) v = static_cast<std::uint16_t>(gen() % 65536);
  return t;
}

}  // namespace pictortest
