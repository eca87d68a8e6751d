/*
 * Shapes styled text with HarfBuzz and gathers glyphs and per-unit advances in pixels. shape()
 * cuts the text at line breaks and style changes and hands each piece to shape_piece, which
 * appends its glyphs to one shared list and adds up advances by the first unit of each cluster.
 * glyphs_in finds the glyphs of a unit range by binary search, relying on the cluster order within
 * a piece.
 */
#include "pictor/typeset/shaping.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace typeset {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

struct BufferRelease {
  void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

void shape_piece(const StyledText& text, const RunStyle& style, ShapedPiece& piece, ShapedText& out) {
  std::unique_ptr<hb_buffer_t, BufferRelease> buffer(hb_buffer_create());
  // HarfBuzz gets the whole text with the piece as a range, so it sees the neighbouring characters
  // and numbers the clusters by units of the whole text; advance and tracking are indexed with
  // those numbers.
  hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const std::uint16_t*>(text.text.data()),
                      static_cast<int>(text.size()), static_cast<unsigned>(piece.begin),
                      static_cast<int>(piece.end - piece.begin));
  // One direction is guessed for the whole piece, so its clusters run one way throughout.
  hb_buffer_guess_segment_properties(buffer.get());
  const hb_feature_t features[] = {
      {HB_TAG('k', 'e', 'r', 'n'), style.autoKerning ? 1u : 0u, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('l', 'i', 'g', 'a'), style.ligatures ? 1u : 0u, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('c', 'l', 'i', 'g'), style.ligatures ? 1u : 0u, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
  };
  hb_shape(style.face->shaper(), buffer.get(), features, 3);
  piece.rightToLeft = HB_DIRECTION_IS_BACKWARD(hb_buffer_get_direction(buffer.get()));
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
  const double sx = style.x_scale();
  const double sy = style.y_scale();
  const double bold = style.fauxBold ? kFauxBoldShare * style.glyphSize * style.horizontalScale : 0;
  piece.firstGlyph = out.glyphs.size();
  for (unsigned g = 0; g < count; ++g) {
    ShapedGlyph glyph;
    glyph.glyph = info[g].codepoint;
    glyph.unit = info[g].cluster;
    // Font units become pixels: 500 at 1000 units per em, size 20 and scale 1 is 10, and faux bold
    // adds 0.56.
    glyph.advance = pos[g].x_advance * sx + bold;
    glyph.dx = pos[g].x_offset * sx;
    glyph.dy = pos[g].y_offset * sy;
    out.glyphs.push_back(glyph);
    // Glyphs of one cluster add up on its first unit; a ligature leaves the units after it at 0.
    if (glyph.unit < out.advance.size()) out.advance[glyph.unit] += glyph.advance;
  }
  piece.endGlyph = out.glyphs.size();
  // every cluster, the last one too, is followed by the tracking
  const double extra = style.tracking + style.kerning;
  for (std::size_t g = piece.firstGlyph; g < piece.endGlyph; ++g) {
    const std::uint32_t unit = out.glyphs[g].unit;
    // Only a cluster's last glyph goes on, so a letter with a separate mark is tracked once.
    if (g + 1 < piece.endGlyph && out.glyphs[g + 1].unit == unit) continue;
    if (unit < out.advance.size() && out.tracking[unit] == 0) {
      // The glyph's own advance stays without the extra, so a sum over glyphs must add
      // tracking[unit] to match this.
      out.advance[unit] += extra;
      out.tracking[unit] = extra == 0 ? 0 : extra;
    }
  }
}

}  // namespace

bool is_line_break(char16_t c) { return c == kParagraphEnd || c == kLineBreak || c == u'\r'; }

std::pair<std::size_t, std::size_t> ShapedText::glyphs_in(const ShapedPiece& piece, std::size_t begin,
                                                          std::size_t end) const {
  const auto first = glyphs.begin() + static_cast<std::ptrdiff_t>(piece.firstGlyph);
  const auto last = glyphs.begin() + static_cast<std::ptrdiff_t>(piece.endGlyph);
  if (!piece.rightToLeft) {
    const auto lo =
        std::lower_bound(first, last, begin, [](const ShapedGlyph& g, std::size_t u) { return g.unit < u; });
    const auto hi = std::lower_bound(lo, last, end, [](const ShapedGlyph& g, std::size_t u) { return g.unit < u; });
    return {static_cast<std::size_t>(lo - glyphs.begin()), static_cast<std::size_t>(hi - glyphs.begin())};
  }
  // falling clusters: [end - 1 ... begin]
  const auto lo = std::lower_bound(first, last, end, [](const ShapedGlyph& g, std::size_t u) { return g.unit >= u; });
  // With clusters 5 4 3 2, begin 3 and end 5, lo stops at 4 and hi at 2, which leaves the glyphs
  // of 4 and 3.
  const auto hi = std::lower_bound(lo, last, begin, [](const ShapedGlyph& g, std::size_t u) { return g.unit >= u; });
  return {static_cast<std::size_t>(lo - glyphs.begin()), static_cast<std::size_t>(hi - glyphs.begin())};
}

ShapedText shape(const StyledText& text, const std::vector<RunStyle>& styles) {
  ShapedText out;
  out.advance.assign(text.size(), 0.0);
  out.tracking.assign(text.size(), 0.0);
  out.pieceOf.assign(text.size(), kNone);
  out.glyphs.reserve(text.size());  // about a glyph a unit
  std::size_t i = 0;
  while (i < text.size()) {
    // A break has no glyph: its advance stays 0 and its pieceOf kNone, which is no index into
    // pieces.
    if (is_line_break(text.text[i])) {
      ++i;
      continue;
    }
    ShapedPiece piece;
    piece.begin = i;
    piece.style = text.style[i];
    while (i < text.size() && !is_line_break(text.text[i]) && text.style[i] == piece.style) ++i;
    piece.end = i;
    // at() throws std::out_of_range for a style index beyond the list.
    shape_piece(text, styles.at(piece.style), piece, out);
    // Must come before the push_back, while pieces.size() is still this piece's index.
    for (std::size_t u = piece.begin; u < piece.end; ++u) out.pieceOf[u] = out.pieces.size();
    out.pieces.push_back(piece);
  }
  return out;
}

double hyphen_advance(const RunStyle& style) {
  const unsigned glyph = style.face->glyph_of(U'-');
  const double bold = style.fauxBold ? kFauxBoldShare * style.glyphSize * style.horizontalScale : 0;
  return hb_font_get_glyph_h_advance(style.face->shaper(), glyph) * style.x_scale() + bold + style.tracking +
         style.kerning;
}

}  // namespace typeset
