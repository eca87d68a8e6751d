#pragma once
// Pixel layers through ImageMagick's PSD decoder, composited onto a frame.

#include <Magick++.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pictor/psd/layer.h"

namespace pictor {

// Makes every pixel of the canvas fully transparent white again.
void clearCanvas(Magick::Image& canvas);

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

  // The layer image with its transparency at this opacity; the last one made
  // for each layer is kept, so a layer that does not fade is masked once.
  const LayerPixels& masked(int index, const Psd::Layer& layer, int opacity);

 private:
  struct Masked {
    int opacity = -1;
    LayerPixels pixels;
  };
  std::string path_;
  bool decoded_ = false;
  std::vector<Magick::Image> images_;
  std::map<int, Masked> masked_;
};

// A fully transparent white canvas.
Magick::Image makeCanvas(int width, int height);

// The layer's 8-bit transparency: its transparency channel (16-bit samples
// rounded to 8 bits) scaled by opacity (truncating); fully opaque when it
// has none. Layers of 32-bit documents are refused (std::runtime_error).
std::vector<std::uint8_t> layerAlpha(const Psd::Layer& layer, int opacity);

// The layer image's colours with `alpha` as their transparency.
LayerPixels withAlpha(const Magick::Image& layerImage, const std::vector<std::uint8_t>& alpha);

// Composites the pixels over the canvas with their top left at (x, y);
// what lies outside the canvas is cut off.
void compositeOver(Magick::Image& canvas, const LayerPixels& layer, int x, int y);

// The frame as an 8-bit RGBA PNG.
std::string encodePng32(Magick::Image& canvas);

}  // namespace pictor
