/*
 * Works out which part of a canvas differs between two frame plans and redraws only that.
 * draw_frame compares the plans layer by layer, widens the area around texts, clears it and
 * composites the layers in plan order, bottom first. Plans only point to their images, which must
 * stay alive during these calls.
 */
#include "pictor/frame_plan.h"

namespace pictor {

Area LayerDraw::area() const {
  if (pixels) return area_at(x, y, pixels->width, pixels->height);
  if (text && !text->empty) return area_at(x, y, text->width, text->height);
  return {};
}

bool LayerDraw::shows_in(const Area& whole) const {
  if (pixels) {
    const Area& ink = pixels->ink;
    // The ink is moved to canvas coordinates in 64 bits, so the sums cannot overflow, and clipped,
    // so the offsets below stay inside the image. For x = -3, y = 0, width 10, the alpha at row 2,
    // column 0 is at (2 * 10 + 3) * 4 + 3 = 95.
    const Area cut = area_at(static_cast<std::int64_t>(x) + ink.left, static_cast<std::int64_t>(y) + ink.top,
                             ink.right - ink.left, ink.bottom - ink.top)
                         .within(whole);
    for (int row = cut.top; row < cut.bottom; ++row) {
      const std::uint8_t* a = pixels->rgba.data() +
                              (static_cast<std::size_t>(row - y) * static_cast<std::size_t>(pixels->width) +
                               static_cast<std::size_t>(cut.left - x)) *
                                  4 +
                              3;
      for (int col = cut.left; col < cut.right; ++col, a += 4) {
        // The division rounds down: alpha 1 at opacity 254 gives 0 and does not count as shown.
        if (*a * opacity / 255 > 0) return true;
      }
    }
    return false;
  }
  if (!text || text->empty) return false;
  const Area cut = area().within(whole);
  for (int row = cut.top; row < cut.bottom; ++row) {
    const std::uint16_t* a = text->rgba.data() +
                             (static_cast<std::size_t>(row - y) * static_cast<std::size_t>(text->width) +
                              static_cast<std::size_t>(cut.left - x)) *
                                 4 +
                             3;
    for (int col = cut.left; col < cut.right; ++col, a += 4) {
      if (*a > 0) return true;
    }
  }
  return false;
}

Area changed_area(const FramePlan& before, const FramePlan& now, const Area& whole) {
  if (before.size() != now.size()) return whole;
  Area changed;
  for (std::size_t i = 0; i < now.size(); ++i) {
    // Images are compared by pointer. Old and new places are both joined in: a layer 10 wide moved
    // from x = 0 to 5 changes columns 0 to 14.
    if (before[i] != now[i]) changed = changed.joined(before[i].area()).joined(now[i].area());
  }
  return changed.within(whole);
}

namespace {

// The area widened until every text image it meets lies in it whole.
Area with_whole_texts(Area area, const FramePlan& plan, const Area& whole) {
  // Taking in one text can make the area touch another, so the plan is walked again until nothing
  // grows. A text only partly inside would be blended a second time over its uncleared pixels.
  for (bool widened = true; widened && !area.empty();) {
    widened = false;
    for (const LayerDraw& draw : plan) {
      if (!draw.text) continue;
      const Area text = draw.area().within(whole);
      if (area.meets(text) && !area.contains(text)) {
        area = area.joined(text);
        widened = true;
      }
    }
  }
  return area;
}

}  // namespace

void draw_frame(Magick::Image& canvas, const FramePlan& plan, const FramePlan* shown) {
  const Area whole = whole_canvas(canvas);
  const Area area = with_whole_texts(shown ? changed_area(*shown, plan, whole) : whole, plan, whole);
  if (area.empty()) return;
  clear_canvas(canvas, area);
  for (const LayerDraw& draw : plan) {
    if (draw.pixels) composite_over(canvas, *draw.pixels, draw.x, draw.y, draw.opacity, area);
    if (draw.text && area.meets(draw.area())) composite_text(canvas, *draw.text, draw.x, draw.y);
  }
}

}  // namespace pictor
