#pragma once
// Pixel layers through ImageMagick's PSD decoder, composited onto a frame.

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

// A layer's pixels as 8-bit RGBA, its transparency applied.
struct LayerPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The decoded images of one template's file: image 0 is the composite, then
// one image per layer with a non-empty rectangle, in file order. The file is
// decoded once, on first use, from its bytes (so no character of its name is
// read as a pattern).
class RasterCache {
 public:
  void reset(const std::string& path);
  const Magick::Image& image(int index);

  // The layer image with its own transparency, made once per layer (its
  // opacity in a frame is applied as it is composited). The pixels stay
  // where they are until the next reset, and are only read after they are
  // made, so frames may be composited from them on any thread.
  const LayerPixels& masked(int index, const Psd::Layer& layer);

 private:
  std::string path_;
  bool decoded_ = false;
  std::vector<Magick::Image> images_;
  std::map<int, LayerPixels> masked_;
};

// A fully transparent white canvas.
Magick::Image make_canvas(int width, int height);

// The layer's 8-bit transparency: its transparency channel (16-bit samples
// rounded to 8 bits); fully opaque when it has none. Layers of 32-bit
// documents are refused (std::runtime_error).
std::vector<std::uint8_t> layer_alpha(const Psd::Layer& layer);

// The layer image's colours with `alpha` as their transparency.
LayerPixels with_alpha(const Magick::Image& layerImage, const std::vector<std::uint8_t>& alpha);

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
