/*
 * Lays a layer's runs over its text, one style index and one paragraph index for each UTF-16 unit,
 * and keeps the three in step while the text is edited. styled_text decodes the text first, since
 * the run lengths are counted against its units. replace and keep then change text and indices
 * together, and the indices go on naming the layer's original runs.
 */
#include "pictor/typeset/styled_text.h"

#include <QString>

#include <algorithm>

namespace typeset {

namespace {

// Run index of every unit, from the runs' lengths.
template <class Runs>
std::vector<std::uint32_t> run_of_units(const Runs& runs, std::size_t units) {
  std::vector<std::uint32_t> out(units, 0);
  std::size_t at = 0;
  for (std::size_t r = 0; r < runs.size() && at < units; ++r) {
    const std::size_t length = static_cast<std::size_t>(std::max<std::int32_t>(0, runs[r].runLength));
    // Lengths 3 and 4 over 5 units give 0 0 0 1 1: the last run is cut at the text's end.
    const std::size_t end = std::min(units, at + length);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(end),
              static_cast<std::uint32_t>(r));
    at = end;
  }
  if (!runs.empty()) {
    // past the runs (or runs without lengths): the last run with a length
    std::uint32_t last = 0;
    std::size_t covered = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      // Empty runs are passed over: lengths 3, 2 and 0 over 7 units give the last two units run 1,
      // not 2.
      if (runs[r].runLength > 0) last = static_cast<std::uint32_t>(r);
      covered += static_cast<std::size_t>(std::max<std::int32_t>(0, runs[r].runLength));
    }
    for (std::size_t i = std::min(covered, units); i < units; ++i) out[i] = last;
  }
  return out;
}

}  // namespace

void StyledText::replace(std::size_t from, std::size_t count, const std::u16string& value) {
  // Read before the edit, as the unit at `from` may be among those removed; an empty text falls
  // back to run 0.
  const std::size_t source = from < text.size() ? from : (from > 0 ? from - 1 : 0);
  const std::uint32_t s = source < style.size() ? style[source] : 0;
  const std::uint32_t p = source < paragraph.size() ? paragraph[source] : 0;
  text.replace(from, count, value);
  const auto at = static_cast<std::ptrdiff_t>(from);
  const auto n = static_cast<std::ptrdiff_t>(count);
  // Here from + count has to lie within the text: the string's replace cuts an overlong count, a
  // vector's erase does not.
  style.erase(style.begin() + at, style.begin() + at + n);
  style.insert(style.begin() + at, value.size(), s);
  paragraph.erase(paragraph.begin() + at, paragraph.begin() + at + n);
  paragraph.insert(paragraph.begin() + at, value.size(), p);
}

void StyledText::keep(std::size_t from, std::size_t count) {
  text = text.substr(from, count);
  style = std::vector<std::uint32_t>(style.begin() + static_cast<std::ptrdiff_t>(from),
                                     style.begin() + static_cast<std::ptrdiff_t>(from + count));
  paragraph = std::vector<std::uint32_t>(paragraph.begin() + static_cast<std::ptrdiff_t>(from),
                                         paragraph.begin() + static_cast<std::ptrdiff_t>(from + count));
}

StyledText styled_text(const Psd::TextInfo& info) {
  StyledText out;
  const QString text = QString::fromUtf8(info.text.data(), static_cast<int>(info.text.size()));
  out.text.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
  out.style = run_of_units(info.styles, out.text.size());
  out.paragraph = run_of_units(info.paragraphs, out.text.size());
  return out;
}

}  // namespace typeset
