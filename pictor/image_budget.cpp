#include "pictor/image_budget.h"

#include <Magick++.h>

#include <algorithm>
#include <cstdio>

namespace pictor {

namespace {

// Sides are cut so that no product of a few of them can overflow.
std::int64_t side(double v) { return static_cast<std::int64_t>(std::clamp(v, 0.0, double(1 << 20))); }

bool drawn_channel(std::int16_t id) { return id >= -1 && id <= 2; }

std::string gib(std::int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / (1 << 30));
  return text;
}

}  // namespace

ImageNeed image_need(const Psd::Document& doc) {
  // Canvases and text drawings are images of the library's own pixels.
  constexpr std::int64_t kCanvasPixel = sizeof(Magick::PixelPacket);
  ImageNeed need;
  const std::int64_t canvasPixels = side(doc.width) * side(doc.height);
  need.canvas = canvasPixels * kCanvasPixel;
  for (const auto& layer : doc.layers) {
    if (layer->width <= 0 || layer->height <= 0) continue;
    const int depth = layer->document ? layer->document->depth : doc.depth;
    for (const Psd::Channel& ch : layer->channels) {
      if (drawn_channel(ch.id)) need.channels += layer->decoded_size(ch, depth);
    }
    const std::int64_t pixels = side(layer->width) * side(layer->height);
    need.layerImages += 4 * pixels;
    if (layer->text) {
      const Psd::TextInfo& t = *layer->text;
      const bool box = t.boxRight != 0 && t.boxBottom != 0;
      const std::int64_t textPixels =
          box ? side(t.boxRight - t.boxLeft + 1) * side(t.boxBottom - t.boxTop + 1) : canvasPixels;
      // the drawing, and the samples kept of it (16 bits each)
      need.textImages += textPixels * (kCanvasPixel + 8);
    }
  }
  return need;
}

std::string canvas_refusal(const Psd::Document& doc) {
  const auto fits = [](std::int64_t v) { return v >= 1 && v <= kMaxCanvasSide; };
  // the header's sides are unsigned: a value read as negative is 2^31 or more
  const auto stored = [](std::int32_t v) { return std::to_string(static_cast<std::uint32_t>(v)); };
  if (fits(doc.width) && fits(doc.height)) return std::string();
  return ": its canvas of " + stored(doc.width) + " x " + stored(doc.height) +
         " pixels is no picture (each side 1 to " + std::to_string(kMaxCanvasSide) + " pixels)";
}

std::string refusal(const ImageNeed& need, std::int64_t budget) {
  if (need.total() <= budget) return std::string();
  return ": its canvas and layer images need " + gib(need.total()) + ", more than the " + gib(budget) +
         " a render may take";
}

}  // namespace pictor
