#pragma once
// What a frame is made of: for every layer of the template, in drawing
// order, the image it is drawn with in that frame (if any), its place and
// its opacity. Frames are composited from their plans on canvases of their
// own, so they can be made on any thread; a canvas that shows an earlier
// frame of the template is composited again only where the two differ.

#include <Magick++.h>

#include <vector>

#include "pictor/raster.h"
#include "pictor/text_layer.h"

namespace pictor {

// One layer in a frame: its pixels (transparency scaled by opacity) or its
// text image with the top left at (x, y); neither when it is not drawn.
struct LayerDraw {
  const LayerPixels* pixels = nullptr;
  const TextImage* text = nullptr;
  int x = 0;
  int y = 0;
  int opacity = 255;

  bool operator==(const LayerDraw& other) const {
    return pixels == other.pixels && text == other.text && x == other.x && y == other.y && opacity == other.opacity;
  }
  bool operator!=(const LayerDraw& other) const { return !(*this == other); }

  // The pixels it covers (empty when not drawn).
  Area area() const;
  // Whether it puts a pixel that is not fully transparent into `whole` (the
  // canvas). Pixels made by layer_pixels know where their ink lies.
  bool shows_in(const Area& whole) const;
};

// A frame: one entry per layer of the template, bottom first. Two frames
// with equal plans are equal frames.
using FramePlan = std::vector<LayerDraw>;

// Where two plans of a template give different pixels: every layer drawn
// otherwise, where it was and where it is. Plans of different lengths
// differ everywhere (`whole`).
Area changed_area(const FramePlan& before, const FramePlan& now, const Area& whole);

// Composites the frame onto a canvas that shows `shown` (nullptr: something
// else): only the changed area is cleared and drawn again, widened so that
// it holds every text image it meets whole (text is composited whole).
void draw_frame(Magick::Image& canvas, const FramePlan& plan, const FramePlan* shown);

}  // namespace pictor
