#pragma once
// A type layer's lines set as Photoshop sets them, in the layer's own
// coordinates (before its transform; y downwards, point text's first
// baseline at 0): the glyphs with their pen positions, and the rules of
// underlines and strikethroughs.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pictor/psd/text.h"
#include "pictor/typeset/run_style.h"
#include "pictor/typeset/styled_text.h"

namespace typeset {

// The first baseline of paragraph text lies this share of the first line's
// font size below the top of its box.
constexpr double kFirstBaselineShare = 0.72;

// Where the text is set.
struct TextFrame {
  bool paragraph = false;                           // in a box; otherwise point text at the origin
  double left = 0, top = 0, right = 0, bottom = 0;  // the box
  double wrapWidth = 0;                             // point text: lines wider than this are wrapped (0: never)
};

struct PlacedGlyph {
  std::uint32_t style = 0;
  unsigned glyph = 0;
  double x = 0, y = 0;  // the glyph's origin on its (shifted) baseline
};

// A horizontal bar from x0 to x1 centred on y, `thickness` high.
struct Rule {
  std::uint32_t style = 0;
  double x0 = 0, x1 = 0, y = 0, thickness = 0;
};

struct SetLine {
  std::size_t begin = 0, end = 0;  // the units of the (cased) text it draws
  bool hyphen = false;             // and a hyphen after them
  double baseline = 0;
  double left = 0, right = 0;  // of its advances
};

struct Layout {
  std::vector<RunStyle> styles;  // the runs' styles and those made for small capitals
  std::vector<PlacedGlyph> glyphs;
  std::vector<Rule> rules;
  std::vector<SetLine> lines;  // every line drawn, empty ones included
};

// Sets the text: `styles` holds one style per run of the text (its faces
// opened), `paragraphs` the paragraph runs.
Layout set_text(StyledText text, std::vector<RunStyle> styles, const std::vector<Psd::ParagraphStyle>& paragraphs,
                const TextFrame& frame, const Psd::TextMetricsShares& shares);

}  // namespace typeset
