#pragma once
// Pixel layers through ImageMagick's PSD decoder, composited onto a frame.

#include <Magick++.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pictor/psd/layer.h"

namespace pictor {

// The decoded images of one template's file: image 0 is the composite, then
// one image per layer with a non-empty rectangle, in file order. The file is
// decoded once, on first use, from its bytes (so no character of its name is
// read as a pattern).
class RasterCache {
 public:
  void reset(const std::string& path);
  const Magick::Image& image(int index);

 private:
  std::string path_;
  bool decoded_ = false;
  std::vector<Magick::Image> images_;
};

// A fully transparent white canvas.
Magick::Image makeCanvas(int width, int height);

// The layer's 8-bit transparency: its transparency channel scaled by
// opacity (truncating); fully opaque when it has none.
std::vector<std::uint8_t> layerAlpha(const Psd::Layer& layer, int opacity);

// A copy of the layer image whose alpha is `alpha`.
Magick::Image withAlpha(const Magick::Image& layerImage, const std::vector<std::uint8_t>& alpha);

// The frame as an 8-bit RGBA PNG.
std::string encodePng32(Magick::Image& canvas);

}  // namespace pictor
