#include "pictor/typeset/line_breaking.h"

#include <QChar>

namespace typeset {

namespace {

const Psd::ParagraphStyle kNoParagraph{};

bool is_letter(char16_t c) { return QChar::isLetter(c) || QChar::isSurrogate(c); }

class Breaker {
 public:
  Breaker(const StyledText& text, const ShapedText& shaped, const std::vector<RunStyle>& styles,
          const std::vector<Psd::ParagraphStyle>& paragraphs, const BreakRoom& room)
      : text_(text), shaped_(shaped), styles_(styles), paragraphs_(paragraphs), room_(room) {}

  std::vector<Line> run() {
    std::size_t at = 0;
    bool paragraphStart = true;
    do {
      std::size_t stop = at;
      while (stop < text_.size() && !is_line_break(text_.text[stop])) ++stop;
      break_chunk(at, stop, paragraphStart);
      paragraphStart = stop >= text_.size() || text_.text[stop] != kLineBreak;
      at = stop + 1;
    } while (at <= text_.size());
    return std::move(lines_);
  }

  // The units [at, stop) between two breaks of the text.
  void break_chunk(std::size_t at, std::size_t stop, bool paragraphStart) {
    bool firstLine = paragraphStart;
    do {
      const double room = room_.width(paragraph_of(text_, at, paragraphs_), firstLine);
      Line line = fill(at, stop, room);
      line.paragraphStart = firstLine;
      if (line.next >= stop) {
        line.next = stop + 1;
        line.broken = true;
        line.paragraphEnd = stop >= text_.size() || text_.text[stop] != kLineBreak;
        line.breakStyle = stop < text_.size() ? text_.style[stop] : (stop > 0 ? text_.style[stop - 1] : 0);
      } else {
        line.breakStyle = text_.style[line.next];
      }
      lines_.push_back(line);
      at = line.next;
      firstLine = false;
    } while (at < stop);
  }

  // Fills a line from `at` with what fits in `room`: it ends at the last
  // blank (or hyphen) before the unit that would not fit, or inside that
  // word with a hyphen; a word too wide for any line ends its line at the
  // next chance. Blanks at the end of a line hang past the room.
  Line fill(std::size_t at, std::size_t stop, double room) {
    Line line;
    line.begin = at;
    double width = 0;   // up to the last unit that is not blank
    double blanks = 0;  // of the blanks after it
    bool inked = false;
    bool overfull = false;
    std::size_t blanksFrom = 0, breakEnd = 0, breakNext = 0;  // breakNext 0: no chance yet
    std::size_t i = at;
    while (i < stop) {
      const char16_t c = text_.text[i];
      const double a = shaped_.advance[i];
      if (is_blank(c)) {
        if (blanks == 0) blanksFrom = i;
        blanks += a;
        ++i;
        if (inked && i < stop && !is_blank(text_.text[i])) {
          breakEnd = blanksFrom;
          breakNext = i;
          if (overfull) return ended(line, breakEnd, breakNext);
        }
        continue;
      }
      if (inked && !overfull && width + blanks + a > room) {
        std::size_t split = 0;
        if (hyphenates(at, i, room, split)) {
          line.hyphen = true;
          return ended(line, split, split);
        }
        if (breakNext > 0) return ended(line, breakEnd, breakNext);
        overfull = true;
      }
      width += blanks + a;
      blanks = 0;
      inked = true;
      ++i;
      // a chance after a hyphen between letters
      if (c == u'-' && i < stop && is_letter(text_.text[i]) && i >= at + 2 && is_letter(text_.text[i - 2])) {
        if (overfull) return ended(line, i, i);
        breakEnd = breakNext = i;
      }
    }
    std::size_t end = stop;
    while (end > at && is_blank(text_.text[end - 1])) --end;
    return ended(line, end, stop);
  }

  static Line ended(Line line, std::size_t end, std::size_t next) {
    line.end = end;
    line.next = next;
    return line;
  }

  // The latest place in the word at `i` where it may be hyphenated and the
  // line with the hyphen still fits.
  bool hyphenates(std::size_t at, std::size_t i, double room, std::size_t& split) const {
    const Psd::ParagraphStyle& p = paragraph_of(text_, i, paragraphs_);
    if (!p.autoHyphenate || !is_letter(text_.text[i])) return false;
    std::size_t start = i, stop = i;
    while (start > at && is_letter(text_.text[start - 1])) --start;
    while (stop < text_.size() && is_letter(text_.text[stop])) ++stop;
    const std::size_t length = stop - start;
    const std::size_t pre = static_cast<std::size_t>(std::max(1, p.preHyphen));
    const std::size_t post = static_cast<std::size_t>(std::max(1, p.postHyphen));
    if (length < static_cast<std::size_t>(std::max(1, p.hyphenatedWordSize)) || length < pre + post) return false;
    // the width before the word
    double before = 0;
    for (std::size_t u = at; u < start; ++u) before += shaped_.advance[u];
    double width = before;
    std::size_t best = 0;
    for (std::size_t k = start; k < stop - post; ++k) {
      width += shaped_.advance[k];
      const std::size_t cut = k + 1;
      if (cut - start < pre) continue;
      if (width + hyphen_advance(styles_.at(text_.style[k])) > room) break;
      best = cut;
    }
    if (best == 0) return false;
    split = best;
    return true;
  }

 private:
  const StyledText& text_;
  const ShapedText& shaped_;
  const std::vector<RunStyle>& styles_;
  const std::vector<Psd::ParagraphStyle>& paragraphs_;
  const BreakRoom& room_;
  std::vector<Line> lines_;
};

}  // namespace

bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A); }

const Psd::ParagraphStyle& paragraph_of(const StyledText& text, std::size_t unit,
                                        const std::vector<Psd::ParagraphStyle>& paragraphs) {
  if (paragraphs.empty()) return kNoParagraph;
  const std::size_t p = unit < text.size() ? text.paragraph[unit] : (text.size() ? text.paragraph.back() : 0);
  return paragraphs[std::min<std::size_t>(p, paragraphs.size() - 1)];
}

std::vector<Line> break_lines(const StyledText& text, const ShapedText& shaped, const std::vector<RunStyle>& styles,
                              const std::vector<Psd::ParagraphStyle>& paragraphs, const BreakRoom& room) {
  return Breaker(text, shaped, styles, paragraphs, room).run();
}

}  // namespace typeset
