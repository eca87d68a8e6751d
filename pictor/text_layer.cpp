/*
 * Turns a type layer into an image and lays it over a canvas. text_image_for() fills the field
 * tokens, decides whether the layer is drawn as text at all, and has render_text() set and
 * rasterise it when the cache holds no image for that layer and opacity. text_position() then
 * shifts the image by as much as the frame moved the layer, and composite_text() draws it.
 * draw_text_layer() runs these steps in order for a single canvas.
 */
#include "pictor/text_layer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/descriptor_file.h"
#include "pictor/errors.h"
#include "pictor/statelog.h"
#include "pictor/typeset/glyph_raster.h"
#include "pictor/typeset/layout.h"

namespace pictor {

namespace {

// A layout value no image can hold ends the layer.
double checked(double v) {
  // Written as a negated "less than" so that NaN, for which each comparison is false, is refused
  // too.
  if (!(std::fabs(v) < 1e6)) throw std::runtime_error("text layout value out of range");
  return v;
}

// The text as drawn: up to its first NUL, without one pair of enclosing
// double quotes.
void cut_as_drawn(typeset::StyledText& text) {
  const std::size_t nul = text.text.find(u'\0');
  if (nul != std::u16string::npos) text.keep(0, nul);
  const std::size_t n = text.size();
  // A lone quote is both front and back, so n = 1 keeps nothing. With n = 5, units 1 to 3 stay.
  // The NUL cut comes first, so a closing quote just before the NUL still counts as the last unit.
  if (n > 0 && text.text.front() == u'"' && text.text.back() == u'"') text.keep(n >= 2 ? 1 : 0, n >= 2 ? n - 2 : 0);
}

// The area the text is set in: the layer's text box, or for point text the
// origin with lines wrapped at the document's width.
typeset::TextFrame frame_of(const Psd::Layer& layer, const TextLayerContext& context) {
  const Psd::TextInfo& info = *layer.text;
  typeset::TextFrame frame;
  frame.paragraph = info.paragraph_text();
  if (frame.paragraph) {
    frame.left = checked(info.boxLeft);
    frame.top = checked(info.boxTop);
    frame.right = checked(info.boxRight);
    frame.bottom = checked(info.boxBottom);
    if (!(frame.right > frame.left && frame.bottom > frame.top)) {
      throw std::runtime_error("text box of layer '" + layer.name + "' is empty");
    }
  } else {
    // Only the wrap width is set here; the frame's edges keep their defaults, and the layer's
    // place comes from its transform.
    frame.wrapWidth = context.documentWidth;
  }
  return frame;
}

// The layer's transform; one that flattens the text to a line (or to
// nothing) draws it unscaled.
typeset::Transform transform_of(const Psd::TextInfo& info) {
  typeset::Transform t{checked(info.transform[0]), checked(info.transform[1]), checked(info.transform[2]),
                       checked(info.transform[3]), checked(info.transform[4]), checked(info.transform[5])};
  // The determinant is the factor by which the transform scales areas; near zero, all points fall
  // onto a line. Only the four scale and shear terms are reset, so the text keeps its translation.
  if (std::fabs(t.xx * t.yy - t.xy * t.yx) < 1e-9) t.xx = 1, t.xy = 0, t.yx = 0, t.yy = 1;
  return t;
}

// Each style run in its font (a layer without runs in the default style).
std::vector<typeset::RunStyle> run_styles(const Psd::TextInfo& info, const TextLayerContext& context) {
  std::vector<Psd::TextStyle> styles = info.styles;
  // Guarantees at least one run style, which the text of a layer without style runs can refer to.
  if (styles.empty()) styles.emplace_back();
  std::vector<typeset::RunStyle> out;
  typeset::FaceCache& faces = typeset::FaceCache::of_this_thread();
  for (const Psd::TextStyle& s : styles) {
    const std::string file = choose_font_file(context.fonts, s.fontName, context.fontFolders);
    if (file.empty()) unreadable_font(s.fontName, "no font file for it");
    // A file that was found but does not open as a font is reported through the same call as a
    // font without a file.
    try {
      typeset::RunStyle r = typeset::run_style(s, faces.face(file), info.shares);
      checked(r.size);
      checked(r.leading);
      checked(r.tracking);
      checked(r.rise);
      out.push_back(r);
    } catch (const typeset::UnreadableFont& e) {
      unreadable_font(e.path(), e.detail());
    }
  }
  return out;
}

// The canvas pixels the layer's text may show in, over all its frames: the
// canvas, and the canvas seen from every place a frame moves the layer to.
typeset::PixelBox visible_region(const Psd::Layer& layer, const TextLayerContext& context) {
  typeset::PixelBox box{0, 0, context.documentWidth, context.documentHeight};
  for (const Psd::LayerFrameState& s : layer.frameStates) {
    // With a record left of 100 and a frame x of 30, dx is -70, so a canvas 500 wide gives a right
    // edge of 570: a pixel drawn at 550 shows at 480 in that frame. The subtraction is done in 64
    // bits so that extreme positions cannot overflow.
    const long long dx = static_cast<long long>(s.x) - layer.left;
    const long long dy = static_cast<long long>(s.y) - layer.top;
    box.left = std::min(box.left, -dx);
    box.top = std::min(box.top, -dy);
    box.right = std::max(box.right, context.documentWidth - dx);
    box.bottom = std::max(box.bottom, context.documentHeight - dy);
  }
  return box;
}

// Expects text whose tokens are filled and which is already cut; it is taken by value because the
// layout consumes it.
TextImage render_text(const Psd::Layer& layer, typeset::StyledText text, int opacity, const TextLayerContext& context) {
  const Psd::TextInfo& info = *layer.text;
  const typeset::TextFrame frame = frame_of(layer, context);
  std::vector<Psd::ParagraphStyle> paragraphs = info.paragraphs;
  if (paragraphs.empty()) {
    paragraphs.emplace_back();
    // Without paragraph runs the first style run still supplies the justification.
    if (!info.styles.empty()) paragraphs.back().justification = info.styles.front().justification;
  }
  const typeset::Layout layout =
      typeset::set_text(std::move(text), run_styles(info, context), paragraphs, frame, info.shares);
  typeset::DrawOptions options;
  options.transform = transform_of(info);
  options.within = visible_region(layer, context);
  options.antiAlias = info.antiAlias != Psd::AntiAlias::kNone;
  options.opacity = opacity;
  typeset::Drawn drawn = typeset::draw_layout(layout, options, typeset::FaceCache::of_this_thread().library());
  TextImage out;
  out.warnings = std::move(drawn.warnings);
  // Nothing visible was drawn: the result stays marked empty but carries the warnings, and it is
  // cached like any other image.
  if (drawn.box.empty()) return out;
  out.empty = false;
  out.left = static_cast<int>(drawn.box.left);
  out.top = static_cast<int>(drawn.box.top);
  out.width = static_cast<int>(drawn.box.right - drawn.box.left);
  out.height = static_cast<int>(drawn.box.bottom - drawn.box.top);
  out.rgba = std::move(drawn.rgba);
  return out;
}

}  // namespace

bool fill_fields(typeset::StyledText& text, const common::DescriptorFields& fields) {
  bool replaced = false;
  std::size_t open = text.text.find(u'{');
  while (open != std::u16string::npos) {
    const std::size_t close = text.text.find(u'}', open + 1);
    // A "{" without a later "}" ends the search, and the rest of the text stays as written.
    if (close == std::u16string::npos) break;
    const QString key = QString::fromUtf16(text.text.data() + open + 1, static_cast<int>(close - open - 1));
    const QString value = fields.value(key);
    const std::u16string units(reinterpret_cast<const char16_t*>(value.utf16()),
                               static_cast<std::size_t>(value.size()));
    text.replace(open, close - open + 1, units);
    replaced = true;
    // The search goes on behind the inserted value. A value that itself holds "{key}" is therefore
    // not expanded again, and a field that names itself cannot loop forever.
    open = text.text.find(u'{', open + units.size());
  }
  return replaced;
}

QString replace_fields(const QString& text, const common::DescriptorFields& fields, bool& replaced) {
  typeset::StyledText styled;
  styled.text.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
  // Style and paragraph hold one run number per UTF-16 unit, so both are sized to the text before
  // the replacement edits all three together.
  styled.style.assign(styled.size(), 0);
  styled.paragraph.assign(styled.size(), 0);
  replaced = fill_fields(styled, fields);
  return QString::fromUtf16(styled.text.data(), static_cast<int>(styled.size()));
}

const TextImage* text_image_for(const Psd::Layer& layer, int opacity, bool reRender, const TextLayerContext& context) {
  typeset::StyledText text = typeset::styled_text(*layer.text);
  const bool replaced = fill_fields(text, context.fields);
  if (!replaced && !reRender) return nullptr;
  auto& images = context.cache->images();
  // The key holds the layer's address and the opacity, not the text. The cache therefore has to be
  // cleared before the layers go away or the field values change.
  const auto key = std::make_pair(&layer, opacity);
  auto found = images.find(key);
  if (found == images.end()) {
    // Done after the tokens are filled, so a quote or NUL that came from a field value counts as
    // well.
    cut_as_drawn(text);
    // Map nodes do not move when others are added, so the returned pointer holds until the cache
    // is cleared.
    found = images.emplace(key, render_text(layer, std::move(text), opacity, context)).first;
  }
  // made once, the image still warns in every frame
  for (const std::string& warning : found->second.warnings) {
    context.log.warning(morvo::kMagickError, warning);
    if (context.console) *context.console << '\n' << morvo::warning_line(morvo::kMagickError, warning);
  }
  return &found->second;
}

std::pair<int, int> text_position(const Psd::Layer& layer, int x, int y, const TextImage& image) {
  // An image at 120 for a layer recorded at 100 goes to 150 when the frame puts the layer at 130.
  // The sum is made in 64 bits and then limited to plus or minus 2^30, which fits an int.
  const long long px = static_cast<long long>(image.left) + x - layer.left;
  const long long py = static_cast<long long>(image.top) + y - layer.top;
  auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
  return {clamp(px), clamp(py)};
}

void composite_text(Magick::Image& canvas, const TextImage& image, int x, int y) {
  if (image.empty) return;
  // Each call builds its own Magick image from the samples, so threads that draw the same text
  // share only the read-only vector.
  const Magick::Image own(static_cast<std::size_t>(image.width), static_cast<std::size_t>(image.height), "RGBA",
                          Magick::ShortPixel, image.rgba.data());
  canvas.composite(own, x, y, Magick::OverCompositeOp);
}

bool draw_text_layer(const Psd::Layer& layer, int x, int y, int opacity, bool reRender, Magick::Image& canvas,
                     const TextLayerContext& context) {
  // Used when the context brings no cache. It has to outlive the compositing below, because the
  // image pointer points into it.
  TextImageCache own;
  TextLayerContext withCache = context;
  if (!withCache.cache) withCache.cache = &own;
  const TextImage* drawn = text_image_for(layer, opacity, reRender, withCache);
  if (!drawn) return false;
  const auto [px, py] = text_position(layer, x, y, *drawn);
  composite_text(canvas, *drawn, px, py);
  return true;
}

}  // namespace pictor
