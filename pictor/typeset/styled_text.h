#pragma once
// A type layer's text with the style run and the paragraph run of each of
// its UTF-16 units, kept through the filling of field tokens.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pictor/psd/text.h"

namespace typeset {

constexpr char16_t kParagraphEnd = u'\n';  // the text's paragraph end (a CR in the file)
constexpr char16_t kLineBreak = 0x0003;    // a line break inside a paragraph

struct StyledText {
  std::u16string text;
  std::vector<std::uint32_t> style;      // per unit: index into the layer's style runs
  std::vector<std::uint32_t> paragraph;  // per unit: index into its paragraph runs

  std::size_t size() const { return text.size(); }
  // Replaces `count` units from `from` by `value`, whose units take the
  // runs of the unit at `from` (of the one before it at the end).
  void replace(std::size_t from, std::size_t count, const std::u16string& value);
  // Keeps the units [from, from + count).
  void keep(std::size_t from, std::size_t count);
};

// The layer's text with its runs by their lengths; units beyond the runs
// belong to the last run, and a layer without runs has run 0 throughout.
StyledText styled_text(const Psd::TextInfo& info);

}  // namespace typeset
