/*
 * Records which pixels of a canvas rectangle hold ink and measures how far two such records
 * differ. Callers mark and ask in canvas coordinates, while the bytes lie row by row from the
 * area's own corner. The comparison takes the largest edge distance from the two bounding boxes,
 * and the overlap from counting, in both directions, the ink that has ink of the other mask within
 * one pixel.
 */
#include "tools/textcheck/ink_compare.h"

#include <algorithm>
#include <cstdlib>

namespace textcheck {

InkMask::InkMask(int left, int top, int width, int height)
    : left_(left),
      top_(top),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      ink_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

void InkMask::mark(int x, int y) {
  x -= left_;
  y -= top_;
  // Both axes are tested before the index is formed, as an x past the width would otherwise land
  // in the next row.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  ink_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = 1;
}

bool InkMask::at(int x, int y) const {
  x -= left_;
  y -= top_;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return ink_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] != 0;
}

bool InkMask::near(int x, int y) const {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (at(x + dx, y + dy)) return true;
    }
  }
  return false;
}

InkBox InkMask::box() const {
  InkBox b;
  bool any = false;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (!ink_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]) continue;
      // Rows are scanned downwards, so the first ink pixel settles the top, and each later one can
      // only widen the sides or lower the bottom.
      if (!any) b = {x, y, x + 1, y + 1};
      any = true;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x + 1);
      b.bottom = y + 1;
    }
  }
  // Without ink the box stays all zero and counts as empty, so it is not moved to canvas
  // coordinates.
  if (any) b.left += left_, b.right += left_, b.top += top_, b.bottom += top_;
  return b;
}

long long InkMask::count() const { return std::count(ink_.begin(), ink_.end(), 1); }

namespace {

// The ink pixels of `a` with ink of `b` at or next to them.
long long covered(const InkMask& a, const InkMask& b) {
  long long n = 0;
  for (int y = a.top(); y < a.top() + a.height(); ++y) {
    for (int x = a.left(); x < a.left() + a.width(); ++x) n += a.at(x, y) && b.near(x, y);
  }
  return n;
}

}  // namespace

InkComparison compare_ink(const InkMask& stored, const InkMask& drawn) {
  InkComparison c;
  c.stored = stored.box();
  c.drawn = drawn.box();
  if (!c.stored.empty() && !c.drawn.empty()) {
    c.off = std::max({std::abs(c.stored.left - c.drawn.left), std::abs(c.stored.top - c.drawn.top),
                      std::abs(c.stored.right - c.drawn.right), std::abs(c.stored.bottom - c.drawn.bottom)});
  }
  // With 10 and 30 ink pixels, of which 10 and 12 are covered, the overlap is 22 / 40 = 0.55. Two
  // masks without ink count as full overlap, which also avoids dividing by zero.
  const long long all = stored.count() + drawn.count();
  c.overlap =
      all > 0 ? static_cast<double>(covered(stored, drawn) + covered(drawn, stored)) / static_cast<double>(all) : 1;
  return c;
}

}  // namespace textcheck
