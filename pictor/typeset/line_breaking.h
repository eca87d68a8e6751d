#pragma once
// The text broken into lines: at every paragraph end and line break, and
// where a line would be wider than its room, at a blank (or after a hyphen),
// with a hyphen inside a word when the paragraph hyphenates.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pictor/psd/text.h"
#include "pictor/typeset/shaping.h"

namespace typeset {

struct Line {
  std::size_t begin = 0, end = 0;  // the units drawn: trailing blanks and the break left out
  std::size_t next = 0;            // the first unit of the next line
  bool hyphen = false;             // ends in a hyphen that is not in the text
  bool paragraphStart = false;     // the first line of its paragraph
  bool paragraphEnd = false;       // ends its paragraph (or the text)
  bool broken = false;             // ends at a break of the text or at its end, not wrapped
  std::uint32_t breakStyle = 0;    // the style of the unit after its last (an empty line's style)
};

struct BreakRoom {
  // The room of a line of the paragraph: without its first-line indent and
  // with it; infinite for text that is not wrapped.
  std::function<double(const Psd::ParagraphStyle& paragraph, bool firstLine)> width;
};

bool is_blank(char16_t c);

std::vector<Line> break_lines(const StyledText& text, const ShapedText& shaped, const std::vector<RunStyle>& styles,
                              const std::vector<Psd::ParagraphStyle>& paragraphs, const BreakRoom& room);

// The paragraph style of a unit (the first one when there are none).
const Psd::ParagraphStyle& paragraph_of(const StyledText& text, std::size_t unit,
                                        const std::vector<Psd::ParagraphStyle>& paragraphs);

}  // namespace typeset
