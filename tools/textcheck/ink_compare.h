#pragma once
// Ink as the text checks measure it: the pixels whose alpha is 128 or more
// (of 255), on the canvas; two inks compared by their boxes and by how much
// of each lies within a pixel of the other.

#include <vector>

namespace textcheck {

// Right and bottom lie one past the last inked column and row.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

// Which pixels of an area of the canvas hold ink.
class InkMask {
 public:
  InkMask(int left, int top, int width, int height);

  // In canvas coordinates; a pixel outside the area is left out.
  void mark(int x, int y);
  bool at(int x, int y) const;
  // Ink at the pixel or at one of its eight neighbours.
  bool near(int x, int y) const;

  InkBox box() const;
  long long count() const;
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int left_, top_, width_, height_;
  std::vector<unsigned char> ink_;
};

struct InkComparison {
  InkBox stored, drawn;
  int off = -1;        // the largest distance between their edges; -1: one has no ink
  double overlap = 0;  // the share of the ink of both that lies within 1 px of the other's
};

// The masks cover the same area.
InkComparison compare_ink(const InkMask& stored, const InkMask& drawn);

}  // namespace textcheck
