/*
 * Turns a layer's text style into the pixel measures that shaping and drawing read, and then
 * applies its capitals. run_style fills one RunStyle; apply_caps takes the list of them and
 * rewrites units and style indices in place. Its changes reach the glyphs only if shape() runs
 * after it.
 */
#include "pictor/typeset/run_style.h"

#include <QChar>

#include <map>

namespace typeset {

RunStyle run_style(const Psd::TextStyle& s, const FontFace& face, const Psd::TextMetricsShares& shares) {
  RunStyle r;
  // Kept as a pointer, so the face must outlive the RunStyle and its copies.
  r.face = &face;
  r.size = s.fontSize;
  r.glyphSize = s.fontSize;
  r.horizontalScale = s.horizontalScale;
  r.verticalScale = s.verticalScale;
  r.rise = s.baselineShift;
  if (s.fontBaseline == Psd::kSuperscript) {
    // The size stays whole and just the glyphs shrink: 20 with shares of 0.5 and 0.25 gives glyphs
    // of 10, raised by 5 beyond the baseline shift.
    r.glyphSize = s.fontSize * shares.superscriptSize;
    r.rise += s.fontSize * shares.superscriptPosition;
  } else if (s.fontBaseline == Psd::kSubscript) {
    r.glyphSize = s.fontSize * shares.subscriptSize;
    r.rise -= s.fontSize * shares.subscriptPosition;
  }
  // tracking and kerning are thousandths of the horizontally scaled em
  r.tracking = s.tracking / 1000.0 * s.fontSize * s.horizontalScale;
  r.autoKerning = s.autoKerning;
  r.kerning = s.autoKerning ? 0 : s.kerning / 1000.0 * s.fontSize * s.horizontalScale;
  r.autoLeading = s.autoLeading;
  r.leading = s.leading;
  r.ligatures = s.ligatures;
  r.caps = s.fontCaps;
  r.fauxBold = s.fauxBold;
  r.fauxItalic = s.fauxItalic;
  r.underline = s.underlined;
  r.strikethrough = s.strikethrough;
  r.fill = s.fillFlag;
  r.fillColor = s.fillColor;
  r.stroke = s.strokeFlag && s.outlineWidth > 0;
  r.strokeColor = s.strokeColor;
  r.strokeWidth = s.outlineWidth;
  r.fillFirst = s.fillFirst;
  return r;
}

void apply_caps(StyledText& text, std::vector<RunStyle>& styles, const Psd::TextMetricsShares& shares) {
  std::map<std::uint32_t, std::uint32_t> smallCapStyle;  // run style -> its small-capital style
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint32_t s = text.style[i];
    if (s >= styles.size() || styles[s].caps == Psd::kCapsNormal) continue;
    const char16_t c = text.text[i];
    // Case is changed unit by unit, so the text keeps its length and its run indices stay aligned;
    // half of a surrogate pair has no case of its own.
    if (QChar::isSurrogate(c)) continue;
    const char16_t upper = QChar::toUpper(c);
    if (upper == c) continue;
    text.text[i] = upper;
    if (styles[s].caps != Psd::kSmallCaps) continue;
    auto found = smallCapStyle.find(s);
    if (found == smallCapStyle.end()) {
      // Copied before the push_back, which may move the vector's elements.
      RunStyle small = styles[s];
      small.caps = Psd::kCapsNormal;
      small.glyphSize *= shares.smallCapSize;
      styles.push_back(small);
      found = smallCapStyle.emplace(s, static_cast<std::uint32_t>(styles.size() - 1)).first;
    }
    text.style[i] = found->second;
  }
}

}  // namespace typeset
