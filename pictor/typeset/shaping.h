#pragma once
// The text shaped by HarfBuzz, piece by piece: each piece one style between
// two line breaks. Advances and offsets in document pixels, before the
// layer's transform.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pictor/typeset/run_style.h"
#include "pictor/typeset/styled_text.h"

namespace typeset {

struct ShapedGlyph {
  unsigned glyph = 0;
  std::uint32_t unit = 0;  // the first unit of its cluster
  double advance = 0;
  double dx = 0, dy = 0;  // offsets from the pen (dy upwards)
};

// Units [begin, end) of one style; its glyphs [firstGlyph, endGlyph) in
// visual order, their clusters rising (left to right) or falling.
struct ShapedPiece {
  std::size_t begin = 0, end = 0;
  std::size_t firstGlyph = 0, endGlyph = 0;
  std::uint32_t style = 0;
  bool rightToLeft = false;
};

struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
  std::vector<ShapedPiece> pieces;  // in text order
  // Per unit: the advance of the cluster it starts, its tracking (and
  // manual kerning) included; 0 for the other units of a cluster.
  std::vector<double> advance;
  // Per unit: the tracking of the cluster it starts (0 for the others).
  std::vector<double> tracking;
  // The piece that holds each unit (line breaks belong to none: npos).
  std::vector<std::size_t> pieceOf;

  // The glyphs of `piece` whose clusters lie in [begin, end), as a range.
  std::pair<std::size_t, std::size_t> glyphs_in(const ShapedPiece& piece, std::size_t begin, std::size_t end) const;
};

bool is_line_break(char16_t c);

ShapedText shape(const StyledText& text, const std::vector<RunStyle>& styles);

// The advance of a hyphen in the style (its tracking included).
double hyphen_advance(const RunStyle& style);

}  // namespace typeset
