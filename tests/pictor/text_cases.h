#pragma once
// The measured type layers of tests/pictor/text_cases/cases.json (real
// Photoshop files, with the ink Photoshop drew for them) written again with
// our PSD writer, and the ink of a frame measured as those figures were.

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <string>
#include <vector>

#include "tools/psdwriter/psd_blocks.h"

namespace textcases {

// The cases, in file order.
QJsonArray load_cases();

// A case's layer as a template: one type layer whose text holds the field
// token {key} in place of three of its characters (all of a shorter text),
// the style and paragraph runs, box, transform and anti-alias setting as
// the file had them. `value` is what the field must hold to give the text.
struct Written {
  psdwriter::Document doc;
  QString value;
};
Written write_case(const QJsonObject& c, char16_t key);

// Ink: pixels with alpha of 128 or more. Boxes left, top, right, bottom with
// right and bottom one past the last inked column and row.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left; }
};

// The ink's box, and its lines: the connected pieces of ink at least 0.3 em
// tall start a new line where their centre moves down by more than half an
// em; smaller pieces join the nearest line.
struct Measured {
  InkBox ink;
  std::vector<InkBox> lines;
};
Measured measure(const QImage& frame, double em);

// The largest font size of the case's runs, scaled by the layer's
// vertical scale: the em of its lines on the canvas.
double em_of(const QJsonObject& c);

// The case's text as drawn, one entry per line that holds any character
// other than a blank (the capitals its caps setting asks for applied).
std::vector<std::u16string> drawn_lines(const QJsonObject& c);

}  // namespace textcases
