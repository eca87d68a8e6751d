/*
 * Rasterises a finished text layout into 16-bit RGBA samples. Painter::run() first joins the
 * bounds of the glyphs and rules, cuts them to the visible region, and allocates a Canvas of just
 * that size. Each outline is then mapped from font units to canvas pixels and on to FreeType's
 * upward-running 26.6 coordinates, and the spans FreeType reports are blended premultiplied into
 * the Canvas. Canvas::finish() comes last: it trims the area to the ink and divides the alpha out
 * again.
 */
#include "pictor/typeset/glyph_raster.h"

#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace typeset {

namespace {

// The most pixels a layer's text is drawn in (a canvas of 16384 x 16384).
constexpr long long kMaxDrawnPixels = 1LL << 28;

// Coordinates beyond this (in pixels from the drawn area) are no ink of it.
constexpr double kFarAway = 1 << 22;

// A glyph's or rule's points in font units (or pixels) to canvas pixels.
struct PointMap {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // canvas = (a·u + b·w + e, c·u + d·w + f)
  void apply(double u, double w, double& x, double& y) const {
    x = a * u + b * w + e;
    y = c * u + d * w + f;
  }
};

// The map of a glyph at (gx, gy) in the layer: font units (y upwards) to
// layer pixels (y downwards), then the transform.
PointMap glyph_map(const RunStyle& s, double gx, double gy, const Transform& t) {
  const double kx = s.x_scale();
  const double ky = s.y_scale();
  // The slant moves a point right in proportion to its height above the baseline, so points on the
  // baseline stay put.
  const double slant = s.fauxItalic ? kFauxItalicSlant * ky : 0;
  // layer: x = gx + kx·u + slant·w, y = gy - ky·w
  PointMap m;
  // The products below join both steps into one map. With no slant, an identity transform, scales
  // of 0.01 and a glyph at (10, 50), the font point (500, 700) lands at (15, 43): the minus before
  // ky turns the upward axis over.
  m.a = t.xx * kx;
  m.b = t.xx * slant - t.yx * ky;
  m.e = t.xx * gx + t.yx * gy + t.tx;
  m.c = t.xy * kx;
  m.d = t.xy * slant - t.yy * ky;
  m.f = t.xy * gx + t.yy * gy + t.ty;
  return m;
}

// Premultiplied 16-bit samples of the drawn area.
class Canvas {
 public:
  // The box must be non-empty and within the pixel limit, which run() checks beforehand. The
  // samples are sized from width_ and height_, so those members have to stay declared before
  // samples_.
  Canvas(const PixelBox& box, bool antiAlias, int opacity)
      : box_(box),
        width_(static_cast<int>(box.right - box.left)),
        height_(static_cast<int>(box.bottom - box.top)),
        antiAlias_(antiAlias),
        opacity_(std::clamp(opacity, 0, 255)),
        samples_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

  int width() const { return width_; }
  int height() const { return height_; }
  const PixelBox& box() const { return box_; }

  // Fills the outline (points in 26.6 pixels of this area, y upwards from
  // its bottom) with the colour.
  void fill(FT_Library library, FT_Outline& outline, std::uint32_t argb) {
    // Multiplying by 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535 and 128
    // becomes 32896.
    colour_[0] = ((argb >> 16) & 0xFF) * 257;
    colour_[1] = ((argb >> 8) & 0xFF) * 257;
    colour_[2] = (argb & 0xFF) * 257;
    FT_Raster_Params params{};
    params.source = &outline;
    // In direct mode FreeType writes no bitmap but hands each row's covered spans to the callback,
    // so this class does the blending itself. The clip box keeps the spans within the area.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = &Canvas::spans;
    params.user = this;
    params.clip_box = {0, 0, width_, height_};
    FT_Outline_Render(library, &outline, &params);
  }

  // The area's pixels as they are drawn: cut to the ink, not premultiplied.
  Drawn finish() {
    Drawn out;
    // The limits start inside out, so the first inked pixel sets all four, and right is still -1
    // when there was no ink.
    int left = width_, right = -1, top = height_, bottom = -1;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (samples_[index(x, y) + 3] == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return out;
    // The ink limits are inclusive while a box ends one past its last pixel, hence the added 1.
    out.box = {box_.left + left, box_.top + top, box_.left + right + 1, box_.top + bottom + 1};
    const int w = right - left + 1;
    out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(bottom - top + 1) * 4);
    std::size_t o = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const std::size_t i = index(x, y);
        const std::uint32_t a = samples_[i + 3];
        for (int k = 0; k < 3; ++k) {
          // Divides the alpha out with rounding: a sample of 32896 at alpha 32896 gives 65535
          // again. Even the largest product, 65535 times 65535 plus half the alpha, fits 32 bits.
          // Clear pixels inside the ink box become zero, which also avoids a division by zero.
          out.rgba[o + static_cast<std::size_t>(k)] =
              a == 0 ? 0
                     : static_cast<std::uint16_t>(std::min<std::uint32_t>(
                           65535, (samples_[i + static_cast<std::size_t>(k)] * 65535u + a / 2) / a));
        }
        out.rgba[o + 3] = static_cast<std::uint16_t>(a);
        o += 4;
      }
    }
    return out;
  }

 private:
  std::size_t index(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  }

  static void spans(int y, int count, const FT_Span* spans, void* user) {
    auto* self = static_cast<Canvas*>(user);
    // FreeType counts rows from the bottom: in an area 10 high, its row 0 is stored as row 9.
    const int row = self->height_ - 1 - y;  // rows run downwards
    if (row < 0 || row >= self->height_) return;
    for (int s = 0; s < count; ++s) {
      unsigned coverage = spans[s].coverage;
      // Without anti-aliasing, a pixel covered by about half or more is taken in full and the
      // others are left out.
      if (!self->antiAlias_) coverage = coverage >= 128 ? 255 : 0;
      if (coverage == 0) continue;
      // Brings coverage and opacity together in 16 bits: full coverage at opacity 128 gives 32896.
      // The division comes last to keep precision.
      const std::uint32_t a = coverage * 257u * static_cast<std::uint32_t>(self->opacity_) / 255u;
      const int from = std::max(0, static_cast<int>(spans[s].x));
      const int to = std::min(self->width_, static_cast<int>(spans[s].x) + static_cast<int>(spans[s].len));
      for (int x = from; x < to; ++x) self->over(self->index(x, row), a);
    }
  }

  // The colour at alpha `a` over what the pixel holds.
  void over(std::size_t i, std::uint32_t a) {
    // Source-over on premultiplied samples. Alpha 32896 over a pixel of alpha 32896 keeps 16383 of
    // the old value and gives 49279. Since the old part is at most 65535 - a, no sum can pass
    // 65535.
    const std::uint32_t keep = 65535u - a;
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t src = (colour_[k] * a + 32767u) / 65535u;
      samples_[i + static_cast<std::size_t>(k)] =
          static_cast<std::uint16_t>(src + (samples_[i + static_cast<std::size_t>(k)] * keep + 32767u) / 65535u);
    }
    samples_[i + 3] = static_cast<std::uint16_t>(a + (samples_[i + 3] * keep + 32767u) / 65535u);
  }

  PixelBox box_;
  int width_, height_;
  bool antiAlias_;
  int opacity_;
  std::uint32_t colour_[3] = {0, 0, 0};
  std::vector<std::uint16_t> samples_;
};

// The outline's points through the map into the area's 26.6 pixels (y
// upwards from its bottom); false when some point lies far outside.
bool map_outline(FT_Outline& outline, const PointMap& m, const PixelBox& box) {
  // Overwrites the points in place. When it returns false, some points may already be mapped, so
  // callers pass a copy they throw away.
  for (int i = 0; i < outline.n_points; ++i) {
    double x = 0, y = 0;
    m.apply(static_cast<double>(outline.points[i].x), static_cast<double>(outline.points[i].y), x, y);
    const double px = x - static_cast<double>(box.left);
    // Measured up from the bottom edge: with the bottom at 100, a canvas y of 43 becomes 57
    // pixels, stored as 3648 in units of 1/64 pixel.
    const double py = static_cast<double>(box.bottom) - y;
    // The negated form also refuses NaN, and the limit keeps the values multiplied by 64 within 32
    // bits.
    if (!(std::fabs(px) < kFarAway && std::fabs(py) < kFarAway)) return false;
    outline.points[i].x = static_cast<FT_Pos>(std::lround(px * 64));
    outline.points[i].y = static_cast<FT_Pos>(std::lround(py * 64));
  }
  return true;
}

// The canvas box of font-unit bounds under the map.
PixelBox mapped_box(const PointMap& m, double x0, double y0, double x1, double y1) {
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  // All four corners are mapped, because a rotation, shear or mirroring can make any of them the
  // outermost.
  for (const double u : {x0, x1}) {
    for (const double w : {y0, y1}) {
      double x = 0, y = 0;
      m.apply(u, w, x, y);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // Converting a double beyond the range of long long is undefined, so the values are limited
  // first.
  const double limit = 1e15;
  auto clampd = [&](double v) { return std::clamp(v, -limit, limit); };
  // Rounded outwards with one pixel to spare on each side, so that partly covered edge pixels stay
  // inside.
  return {static_cast<long long>(std::floor(clampd(left))) - 1, static_cast<long long>(std::floor(clampd(top))) - 1,
          static_cast<long long>(std::ceil(clampd(right))) + 1, static_cast<long long>(std::ceil(clampd(bottom))) + 1};
}

PixelBox joined(const PixelBox& a, const PixelBox& b) {
  // An empty box must not stretch the union towards its own coordinates.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

PixelBox within(const PixelBox& a, const PixelBox& b) {
  PixelBox out{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  // Boxes that do not overlap give crossed edges, such as left 8 and right 5; these are replaced
  // by the default box.
  if (out.empty()) return {};
  return out;
}

bool meets(const PixelBox& a, const PixelBox& b) { return !within(a, b).empty(); }

// How far a style's drawing reaches beyond the face's bounds, in font units.
double margin_of(const RunStyle& s) {
  const double units = s.face->metrics().unitsPerEm;
  double margin = s.fauxBold ? kFauxBoldShare * units : 0;
  // Turns layer pixels into font units: a stroke of 2 at a glyph size of 40 is 50 units in a
  // 1000-unit em. Only half of it reaches outwards, so this errs on the large side. The lower
  // bound on the size prevents a division by zero.
  if (s.stroke) margin += s.strokeWidth / std::max(1e-9, s.glyphSize) * units;
  return margin + 0.05 * units;
}

PixelBox glyph_bounds(const PlacedGlyph& g, const RunStyle& s, const Transform& t) {
  // Uses the bounds of the whole face, so no glyph has to be loaded just to size the canvas.
  const FT_BBox& b = s.face->face()->bbox;
  const double margin = margin_of(s);
  return mapped_box(glyph_map(s, g.x, g.y, t), b.xMin - margin, b.yMin - margin, b.xMax + margin, b.yMax + margin);
}

// Rules are already in layer pixels with y downwards, so only the transform applies, without font
// scale or flip.
PointMap rule_map(const Transform& t) {
  PointMap m;
  m.a = t.xx;
  m.b = t.yx;
  m.e = t.tx;
  m.c = t.xy;
  m.d = t.yy;
  m.f = t.ty;
  return m;
}

struct StrokerRelease {
  void operator()(FT_Stroker s) const { FT_Stroker_Done(s); }
};

class Painter {
 public:
  Painter(const Layout& layout, const DrawOptions& options, FT_Library library)
      : layout_(layout), options_(options), library_(library) {}

  Drawn run() {
    PixelBox reach;
    for (const PlacedGlyph& g : layout_.glyphs)
      reach = joined(reach, glyph_bounds(g, layout_.styles.at(g.style), options_.transform));
    for (const Rule& r : layout_.rules) reach = joined(reach, rule_bounds(r));
    // Cutting to the visible region first means that text far off the canvas takes no memory and
    // does not count towards the pixel limit.
    const PixelBox box = within(reach, options_.within);
    if (box.empty()) return {};
    if ((box.right - box.left) * (box.bottom - box.top) > kMaxDrawnPixels) {
      throw std::runtime_error("the text's drawing would take more than " + std::to_string(kMaxDrawnPixels) +
                               " pixels");
    }
    Canvas canvas(box, options_.antiAlias, options_.opacity);
    for (const PlacedGlyph& g : layout_.glyphs) draw_glyph(canvas, g);
    // Rules come after all glyphs, so underlines and strikeouts lie on top of the letters.
    for (const Rule& r : layout_.rules) draw_rule(canvas, r);
    Drawn out = canvas.finish();
    out.warnings = std::move(warnings_);
    return out;
  }

 private:
  PixelBox rule_bounds(const Rule& r) const {
    return mapped_box(rule_map(options_.transform), r.x0, r.y - r.thickness / 2, r.x1, r.y + r.thickness / 2);
  }

  void draw_glyph(Canvas& canvas, const PlacedGlyph& g) {
    const RunStyle& s = layout_.styles.at(g.style);
    if (!s.fill && !s.stroke) return;
    // Skipped before loading, so a glyph outside the drawn area cannot add a warning either.
    if (!meets(glyph_bounds(g, s, options_.transform), canvas.box())) return;
    FT_Face face = s.face->face();
    // The outline is loaded unscaled in font units, without hinting, since the map does all the
    // scaling. A glyph that fails to load or has no outline costs a warning and not the whole
    // layer.
    if (FT_Load_Glyph(face, g.glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      warnings_.push_back("cannot draw glyph " + std::to_string(g.glyph) + " of " + s.face->path());
      return;
    }
    FT_Outline& outline = face->glyph->outline;
    // Blank glyphs such as a space have no points and are no failure.
    if (outline.n_points == 0) return;
    if (s.fauxBold) {
      // Changes the outline in the face's glyph slot before either pass, so fill and stroke both
      // follow the bolder shape. The next load replaces it.
      FT_Outline_Embolden(&outline, static_cast<FT_Pos>(std::lround(kFauxBoldShare * s.face->metrics().unitsPerEm)));
    }
    const PointMap map = glyph_map(s, g.x, g.y, options_.transform);
    // What is drawn later covers what came before, so fillFirst decides whether the stroke or the
    // fill ends up on top.
    if (s.stroke && !s.fillFirst) stroke(canvas, outline, s, map);
    if (s.fill) fill(canvas, outline, map, s.fillColor);
    if (s.stroke && s.fillFirst) stroke(canvas, outline, s, map);
  }

  // Fills a copy of the outline, mapped.
  void fill(Canvas& canvas, const FT_Outline& source, const PointMap& map, std::uint32_t colour) {
    // Works on a copy because mapping overwrites the points, and a stroke drawn afterwards still
    // needs them in font units.
    FT_Outline copy{};
    if (FT_Outline_New(library_, static_cast<FT_UInt>(source.n_points), source.n_contours, &copy) != 0) return;
    FT_Outline_Copy(&source, &copy);
    if (map_outline(copy, map, canvas.box())) canvas.fill(library_, copy, colour);
    FT_Outline_Done(library_, &copy);
  }

  // The stroke around the outline, as wide as the style says (in pixels of
  // the layer), centred on it.
  void stroke(Canvas& canvas, const FT_Outline& source, const RunStyle& s, const PointMap& map) {
    FT_Stroker raw = nullptr;
    if (FT_Stroker_New(library_, &raw) != 0) return;
    const std::unique_ptr<FT_StrokerRec_, StrokerRelease> stroker(raw);
    // Half the width, in font units: a stroke of 2 at a glyph size of 40 and 1000 units per em
    // gives a radius of 25. The border is mapped only after stroking, so the transform scales and
    // shears the stroke together with the glyph.
    const double radius = s.strokeWidth / 2 / std::max(1e-9, s.glyphSize) * s.face->metrics().unitsPerEm;
    FT_Stroker_Set(raw, static_cast<FT_Fixed>(std::lround(radius)), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                   0);
    FT_Outline copy{};
    if (FT_Outline_New(library_, static_cast<FT_UInt>(source.n_points), source.n_contours, &copy) != 0) return;
    FT_Outline_Copy(&source, &copy);
    if (FT_Stroker_ParseOutline(raw, &copy, false) == 0) {
      FT_UInt points = 0, contours = 0;
      FT_Stroker_GetCounts(raw, &points, &contours);
      FT_Outline border{};
      if (FT_Outline_New(library_, points, static_cast<FT_Int>(contours), &border) == 0) {
        // FT_Stroker_Export appends behind the points already counted, and a new outline counts
        // its full capacity, so both counts go back to zero.
        border.n_points = 0;
        border.n_contours = 0;
        FT_Stroker_Export(raw, &border);
        if (map_outline(border, map, canvas.box())) canvas.fill(library_, border, s.strokeColor);
        FT_Outline_Done(library_, &border);
      }
    }
    FT_Outline_Done(library_, &copy);
  }

  void draw_rule(Canvas& canvas, const Rule& r) {
    const RunStyle& s = layout_.styles.at(r.style);
    // The outline lives in these local arrays, so there is nothing for FreeType to release.
    FT_Vector points[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    const double xs[4] = {r.x0, r.x1, r.x1, r.x0};
    // The thickness is centred on r.y: a rule at 60 with thickness 4 runs from 58 to 62.
    const double ys[4] = {r.y - r.thickness / 2, r.y - r.thickness / 2, r.y + r.thickness / 2, r.y + r.thickness / 2};
    char tags[4] = {FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON};
    // A contour is given by the index of its last point, here 3 of 0 to 3.
    short ends[1] = {3};
    FT_Outline outline{};
    outline.n_points = 4;
    outline.n_contours = 1;
    outline.points = points;
    outline.tags = tags;
    outline.contours = ends;
    const PointMap map = rule_map(options_.transform);
    const PixelBox& box = canvas.box();
    for (int i = 0; i < 4; ++i) {
      double x = 0, y = 0;
      map.apply(xs[i], ys[i], x, y);
      const double px = x - static_cast<double>(box.left);
      const double py = static_cast<double>(box.bottom) - y;
      // One corner too far away, or NaN, drops the whole rule.
      if (!(std::fabs(px) < kFarAway && std::fabs(py) < kFarAway)) return;
      points[i] = {static_cast<FT_Pos>(std::lround(px * 64)), static_cast<FT_Pos>(std::lround(py * 64))};
    }
    if (s.fill) canvas.fill(library_, outline, s.fillColor);
  }

  // Held by reference, so the layout and the options must outlive the Painter; draw_layout() uses
  // it only within one expression.
  const Layout& layout_;
  const DrawOptions& options_;
  FT_Library library_;
  std::vector<std::string> warnings_;
};

}  // namespace

Drawn draw_layout(const Layout& layout, const DrawOptions& options, FT_Library library) {
  return Painter(layout, options, library).run();
}

}  // namespace typeset
