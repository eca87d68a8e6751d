#pragma once
// A layout drawn onto the canvas through the layer's whole transform:
// every glyph's outline scaled, slanted, emboldened and stroked as its style
// says, then mapped by the transform and filled with its coverage. The ink
// is the style's colour exactly, the coverage its alpha.

#include <cstdint>
#include <string>
#include <vector>

#include "pictor/typeset/layout.h"

namespace typeset {

// canvas x = xx·x + yx·y + tx, canvas y = xy·x + yy·y + ty
struct Transform {
  double xx = 1, xy = 0, yx = 0, yy = 1, tx = 0, ty = 0;
};

// Canvas pixels [left, right) x [top, bottom).
struct PixelBox {
  long long left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
};

// The drawing: 16-bit red, green, blue and alpha (not premultiplied) of the
// pixels of `box`, cut to its ink; empty when nothing was drawn there.
struct Drawn {
  PixelBox box;
  std::vector<std::uint16_t> rgba;
  std::vector<std::string> warnings;  // glyphs that could not be drawn
};

struct DrawOptions {
  Transform transform;
  PixelBox within;        // the canvas pixels that may be shown
  bool antiAlias = true;  // false: every pixel inked or not
  int opacity = 255;      // of the ink
};

Drawn draw_layout(const Layout& layout, const DrawOptions& options, FT_Library library);

}  // namespace typeset
