#pragma once
// A style run as the layout and the drawing use it: its face, sizes,
// spacing, shifts and ink, in document pixels.

#include <cstdint>
#include <vector>

#include "pictor/psd/text.h"
#include "pictor/typeset/font_face.h"
#include "pictor/typeset/styled_text.h"

namespace typeset {

// Faux bold thickens each stroke and widens each advance by this share of
// the em; faux italic slants by this share of the height.
constexpr double kFauxBoldShare = 0.028;
constexpr double kFauxItalicSlant = 0.21;

struct RunStyle {
  const FontFace* face = nullptr;
  double size = 0;       // the run's font size: leading and the first baseline
  double glyphSize = 0;  // the size the glyphs are drawn at (small capitals, superscripts)
  double horizontalScale = 1;
  double verticalScale = 1;
  double tracking = 0;  // pixels after every character
  double kerning = 0;   // pixels after every character, when the font's kerning is off
  double rise = 0;      // pixels upwards: the baseline shift and a super- or subscript's position
  bool autoLeading = true;
  double leading = 0;
  bool autoKerning = true;
  bool ligatures = true;
  std::int32_t caps = Psd::kCapsNormal;
  bool fauxBold = false;
  bool fauxItalic = false;
  bool underline = false;
  bool strikethrough = false;
  bool fill = true;
  std::uint32_t fillColor = 0xFF000000;  // ARGB
  bool stroke = false;
  std::uint32_t strokeColor = 0xFF000000;
  double strokeWidth = 0;
  bool fillFirst = true;

  // Font units to pixels: horizontally, vertically.
  double x_scale() const { return glyphSize / face->metrics().unitsPerEm * horizontalScale; }
  double y_scale() const { return glyphSize / face->metrics().unitsPerEm * verticalScale; }
};

RunStyle run_style(const Psd::TextStyle& style, const FontFace& face, const Psd::TextMetricsShares& shares);

// The text in the case its runs ask for: all capitals upper-cased, small
// capitals upper-cased in a style of their own (appended to `styles`, the
// run's glyphs at the small-capital size).
void apply_caps(StyledText& text, std::vector<RunStyle>& styles, const Psd::TextMetricsShares& shares);

}  // namespace typeset
