#pragma once
// Pixel layers made from the PSD reader's channels, composited onto a frame.

#include <Magick++.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pictor/psd/layer.h"

namespace pictor {

// A rectangle of canvas pixels: columns left to right - 1, rows top to
// bottom - 1.
struct Area {
  int left = 0, top = 0, right = 0, bottom = 0;

  bool empty() const { return left >= right || top >= bottom; }
  bool contains(const Area& a) const {
    return a.empty() || (a.left >= left && a.top >= top && a.right <= right && a.bottom <= bottom);
  }
  bool meets(const Area& a) const {
    return !empty() && !a.empty() && a.left < right && left < a.right && a.top < bottom && top < a.bottom;
  }
  // The smallest area holding both.
  Area joined(const Area& a) const;
  Area within(const Area& a) const;
  bool operator==(const Area& a) const {
    return left == a.left && top == a.top && right == a.right && bottom == a.bottom;
  }
};

// The area of a w x h image with its top left at (x, y); sides beyond any
// canvas are cut to a size that cannot overflow.
Area area_at(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);

// The whole canvas as an area.
Area whole_canvas(const Magick::Image& canvas);

// Makes every pixel of the area fully transparent white again.
void clear_canvas(Magick::Image& canvas, const Area& area);

// A layer's pixels as 8-bit RGBA, its transparency applied, and the part
// of them that is not fully transparent (in the layer's own coordinates).
struct LayerPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  Area ink = {};
};

// The pixel layers of one template, each made once from its channels, on
// first use. The pixels stay where they are until the next clear, and are
// only read after they are made, so frames may be composited from them on
// any thread.
class RasterCache {
 public:
  void clear() { made_.clear(); }
  // A layer that cannot be made throws, and is tried again when it is drawn
  // again.
  const LayerPixels& pixels(const Psd::Layer& layer);

 private:
  std::map<const Psd::Layer*, LayerPixels> made_;
};

// A fully transparent white canvas.
Magick::Image make_canvas(int width, int height);

// The layer's pixels: the colour channels 0, 1 and 2 (a bitmap document's
// one channel 0 as grey; a colour channel the layer lacks is 0) with the
// transparency channel -1, wherever it stands among the channels (fully
// opaque when there is none); 16-bit samples are rounded to 8 bits, 32-bit
// layers refused (std::runtime_error); extra channels (spot and alpha channels,
// masks) are left out. A layer whose rectangle is inverted or whose
// channels hold less than its rectangle is refused (std::runtime_error).
LayerPixels layer_pixels(const Psd::Layer& layer);

// Composites the pixels over the canvas with their top left at (x, y), their
// transparency scaled by opacity (truncating); only what lies in `area`
// (and in the canvas) is drawn.
void composite_over(Magick::Image& canvas, const LayerPixels& layer, int x, int y, int opacity, const Area& area);

// The frame as an 8-bit RGBA PNG.
std::string encode_png32(Magick::Image& canvas);

// The same without the chunk that tells the time of writing (see
// png_time.h); nothing else in the file changes.
std::string encode_png32_without_time(Magick::Image& canvas);

}  // namespace pictor
