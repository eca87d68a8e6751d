/*
 * Turns styled text into placed glyphs, underline and strikethrough bars, and a record of each
 * line set. set_text applies capitals first, since shaping and breaking must see the cased text,
 * then runs a Setter once. The Setter shapes the text, breaks it into lines through a callback
 * that gives the room, and walks down the lines keeping a baseline. Alignment gives a line its
 * starting x and the extra width of its blanks, and a pen then runs through its glyphs. Lines,
 * advances and tracking share one unit index, that of the cased text.
 */
#include "pictor/typeset/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pictor/typeset/line_breaking.h"
#include "pictor/typeset/shaping.h"

namespace typeset {

namespace {

// The sizes that set a line's height: of its units, the break after it
// counted only when it holds none.
struct LineSizes {
  double size = 0;     // the largest font size
  double leading = 0;  // the largest leading
};

// The two maxima are independent and may come from different runs: size 10 with fixed leading 30
// beside size 20 with automatic leading 1.2 gives size 20 and leading 30.
LineSizes sizes_of(const Line& line, const StyledText& text, const std::vector<RunStyle>& styles,
                   const Psd::ParagraphStyle& paragraph) {
  LineSizes out;
  auto take = [&](std::uint32_t s) {
    const RunStyle& r = styles.at(s);
    out.size = std::max(out.size, r.size);
    out.leading = std::max(out.leading, r.autoLeading ? paragraph.autoLeading * r.size : r.leading);
  };
  // The last line's next is one past the end of the text, hence the clamp. Scanning to next rather
  // than end lets trailing blanks count towards the height.
  const std::size_t stop = std::min(line.next, text.size());
  bool any = false;
  for (std::size_t u = line.begin; u < stop; ++u) {
    if (is_line_break(text.text[u])) continue;
    take(text.style[u]);
    any = true;
  }
  // Without this an empty line would have no leading and would land on the baseline of the line
  // above.
  if (!any) take(line.breakStyle);
  return out;
}

// The alignment of a line: full justification spreads every line but the
// last of a paragraph, whose alignment the value names.
enum class Align { kLeft, kRight, kCentre, kFull };

Align align_of(const Line& line, std::int32_t justification) {
  switch (justification) {
    case Psd::kJustifyRight: return Align::kRight;
    case Psd::kJustifyCentre: return Align::kCentre;
    // broken is also set by a line break inside a paragraph, so the line before one is not spread
    // either.
    case Psd::kJustifyFullLastLeft: return line.broken ? Align::kLeft : Align::kFull;
    case Psd::kJustifyFullLastRight: return line.broken ? Align::kRight : Align::kFull;
    case Psd::kJustifyFullLastCentre: return line.broken ? Align::kCentre : Align::kFull;
    case Psd::kJustifyFullAll: return Align::kFull;
    default: return Align::kLeft;
  }
}

class Setter {
 public:
  Setter(StyledText text, std::vector<RunStyle> styles, const std::vector<Psd::ParagraphStyle>& paragraphs,
         const TextFrame& frame)
      : text_(std::move(text)), paragraphs_(paragraphs), frame_(frame) {
    out_.styles = std::move(styles);
  }

  Layout run() {
    shaped_ = shape(text_, out_.styles);
    BreakRoom room;
    room.width = [this](const Psd::ParagraphStyle& p, bool firstLine) {
      if (!frame_.paragraph) {
        return frame_.wrapWidth > 0 ? frame_.wrapWidth : std::numeric_limits<double>::infinity();
      }
      // Must agree with the edges set_line uses. A box 200 wide with indents of 10 on both sides
      // and a first-line indent of 20 leaves 160 for the first line and 180 for the others.
      return frame_.right - frame_.left - p.startIndent - p.endIndent - (firstLine ? p.firstLineIndent : 0);
    };
    const std::vector<Line> lines = break_lines(text_, shaped_, out_.styles, paragraphs_, room);
    place(lines);
    return std::move(out_);
  }

 private:
  void place(const std::vector<Line>& lines) {
    double baseline = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const Line& line = lines[n];
      const Psd::ParagraphStyle& p = paragraph_of(text_, line.begin, paragraphs_);
      const LineSizes sizes = sizes_of(line, text_, out_.styles, p);
      if (n == 0) {
        baseline = frame_.paragraph ? frame_.top + kFirstBaselineShare * sizes.size : 0;
      } else {
        // The leading that counts is that of the line being moved to, not of the line above.
        baseline += sizes.leading;
        if (lines[n - 1].paragraphEnd) {
          baseline += paragraph_of(text_, lines[n - 1].begin, paragraphs_).spaceAfter + p.spaceBefore;
        }
      }
      // paragraph text shows only the lines that lie in its box
      if (frame_.paragraph && baseline > frame_.bottom) break;
      set_line(line, p, baseline);
    }
  }

  // The advance of the line's drawn units and of its hyphen, and the
  // tracking after its last character.
  struct Extent {
    double width = 0;
    double lastTracking = 0;
    int blanks = 0;  // between its words
  };

  Extent extent_of(const Line& line) const {
    Extent e;
    for (std::size_t u = line.begin; u < line.end; ++u) {
      e.width += shaped_.advance[u];
      // A unit without advance keeps the tracking found before it, so the value belongs to the
      // last unit that moved the pen.
      if (shaped_.advance[u] != 0) e.lastTracking = shaped_.tracking[u];
      if (is_blank(text_.text[u])) ++e.blanks;
    }
    if (line.hyphen && line.end > 0) {
      const RunStyle& s = out_.styles.at(text_.style[line.end - 1]);
      e.width += hyphen_advance(s);
      // The hyphen is now the last character, so its tracking replaces that of the unit before it.
      e.lastTracking = s.tracking + s.kerning;
    }
    return e;
  }

  void set_line(const Line& line, const Psd::ParagraphStyle& p, double baseline) {
    const Extent e = extent_of(line);
    const double inked = e.width - e.lastTracking;  // without the tracking after the last character
    double x = 0;
    double spread = 0;  // added after each blank between words
    const Align align = align_of(line, p.justification);
    if (frame_.paragraph) {
      const double left = frame_.left + p.startIndent + (line.paragraphStart ? p.firstLineIndent : 0);
      const double right = frame_.right - p.endIndent;
      x = left;
      if (align == Align::kRight) x = right - inked;
      if (align == Align::kCentre) x = (left + right - inked) / 2;
      // With 200 of room, 170 inked and 5 blanks, each blank grows by 6. A line without blanks, or
      // one already too wide, stays at the left edge.
      if (align == Align::kFull && e.blanks > 0 && right - left > inked) spread = (right - left - inked) / e.blanks;
    } else {
      // point text: about its origin; centred lines lie half a tracking
      // step further right
      x = p.startIndent + (line.paragraphStart ? p.firstLineIndent : 0);
      if (align == Align::kRight) x = -p.endIndent - inked;
      // With no indents, 100 inked and a last tracking of 4, x is -48 rather than -50.
      if (align == Align::kCentre) x = (p.startIndent - p.endIndent - inked + e.lastTracking) / 2;
    }
    SetLine set;
    set.begin = line.begin;
    set.end = line.end;
    set.hyphen = line.hyphen;
    set.baseline = baseline;
    set.left = x;
    set.right = x + e.width + spread * e.blanks;
    out_.lines.push_back(set);
    const double end = emit_glyphs(line, x, baseline, spread);
    if (line.hyphen && line.end > 0) emit_hyphen(text_.style[line.end - 1], end, baseline);
  }

  // Places the glyphs of the line's drawn units from x; returns the pen.
  double emit_glyphs(const Line& line, double x, double baseline, double spread) {
    std::size_t u = line.begin;
    while (u < line.end) {
      const std::size_t pieceIndex = shaped_.pieceOf[u];
      // An index past the pieces marks a unit that belongs to none; it draws nothing and leaves
      // the pen alone.
      if (pieceIndex >= shaped_.pieces.size()) {
        ++u;
        continue;
      }
      const ShapedPiece& piece = shaped_.pieces[pieceIndex];
      // A piece can run on past a wrapped line, so only its part up to the line's end is set here.
      const std::size_t stop = std::min(line.end, piece.end);
      const RunStyle& style = out_.styles.at(piece.style);
      const double start = x;
      const auto [first, last] = shaped_.glyphs_in(piece, u, stop);
      for (std::size_t g = first; g < last; ++g) {
        const ShapedGlyph& glyph = shaped_.glyphs[g];
        out_.glyphs.push_back({piece.style, glyph.glyph, x + glyph.dx, baseline - glyph.dy - style.rise});
        x += glyph.advance;
        // Glyphs of one cluster share a unit, and tracking and spread are added once after the
        // last of them: two glyphs with tracking 2 move the pen by 2 extra, not 4.
        const bool clusterEnds = g + 1 == last || shaped_.glyphs[g + 1].unit != glyph.unit;
        if (clusterEnds) {
          x += shaped_.tracking[glyph.unit];
          if (is_blank(text_.text[glyph.unit])) x += spread;
        }
      }
      // The bar stops short of the tracking after the piece's last character.
      rules(style, piece.style, start, x - style.tracking, baseline);
      u = stop;
    }
    return x;
  }

  void emit_hyphen(std::uint32_t s, double x, double baseline) {
    const RunStyle& style = out_.styles.at(s);
    out_.glyphs.push_back({s, style.face->glyph_of(U'-'), x, baseline - style.rise});
    rules(style, s, x, x + hyphen_advance(style) - style.tracking, baseline);
  }

  void rules(const RunStyle& style, std::uint32_t s, double x0, double x1, double baseline) {
    if (x1 <= x0) return;
    const FaceMetrics& m = style.face->metrics();
    // Converts font units to layout units: glyph size 20 on 1000 units per em, unscaled, gives
    // 0.02, so a thickness of 50 becomes 1.
    const double k = style.glyphSize / m.unitsPerEm * style.verticalScale;
    if (style.underline) {
      out_.rules.push_back({s, x0, x1, baseline - style.rise - m.underlinePosition * k, m.underlineThickness * k});
    }
    if (style.strikethrough) {
      // The metric is taken as the bar's top edge, while a Rule is centred on y: position 300 and
      // thickness 50 give a centre of 275.
      const double centre = m.strikeoutPosition - m.strikeoutThickness / 2;
      out_.rules.push_back({s, x0, x1, baseline - style.rise - centre * k, m.strikeoutThickness * k});
    }
  }

  StyledText text_;
  // Held by reference, so the caller's paragraphs must outlive the Setter.
  const std::vector<Psd::ParagraphStyle>& paragraphs_;
  TextFrame frame_;
  ShapedText shaped_;
  Layout out_;
};

}  // namespace

Layout set_text(StyledText text, std::vector<RunStyle> styles, const std::vector<Psd::ParagraphStyle>& paragraphs,
                const TextFrame& frame, const Psd::TextMetricsShares& shares) {
  apply_caps(text, styles, shares);
  return Setter(std::move(text), std::move(styles), paragraphs, frame).run();
}

}  // namespace typeset
