/*
 * Sets up a throwaway directory tree for each test, writes the program's input files into it, runs
 * the program there and reads back its state file and the ink of its images. A test writes
 * options, descriptor and template before calling run(), since the program is started on the
 * options file by name. The free functions build the documents to pass to write_template, with
 * text in red over blue stored pixels.
 */
#pragma once
// What the whole-program tests of type layers share: a template root and a
// system font dictionary, type layers made with the PSD writer, and the ink
// of a frame.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "common/entangle.h"
#include "platform/shortpath.h"
#include "tests/pictor/program_helpers.h"
#include "tests/support/test_support.h"
#include "tools/psdwriter/psd_blocks.h"

namespace texttest {

using pictortest::font_file;
using pictortest::state_lines;
using testsupport::write_file;

// Sides are inclusive, unlike a box that ends one past its last pixel, so width and height add 1:
// columns 10 to 13 are 4 wide with their centre at 11.5.
struct Ink {
  int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1: none
  QColor strongest;
  int bands = 0;  // runs of rows holding ink
  bool any() const { return left >= 0; }
  double centre_x() const { return (left + right) / 2.0; }
  int width() const { return any() ? right - left + 1 : 0; }
  int height() const { return any() ? bottom - top + 1 : 0; }
};

// The ink of the frame, or of its rows from `fromRow` up to (not with) `toRow`.
inline Ink ink_of(const QString& png, int fromRow = 0, int toRow = std::numeric_limits<int>::max()) {
  Ink ink;
  // A file that cannot be loaded gives a null image of height 0, so the result is the same as for
  // a frame without ink.
  const QImage img = QImage(png).convertToFormat(QImage::Format_ARGB32);
  int best = 0;
  bool previousRow = false;
  for (int y = std::max(0, fromRow); y < std::min(img.height(), toRow); ++y) {
    bool row = false;
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // Any pixel that is not fully transparent counts, however faint.
      if (c.alpha() == 0) continue;
      row = true;
      // The first inked pixel seeds the sides; top is final at once because rows are visited
      // downwards.
      if (!ink.any()) ink.left = ink.right = x, ink.top = y;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.bottom = y;
      // Strictly greater, so among equally opaque pixels the first in reading order gives the
      // colour.
      if (c.alpha() > best) best = c.alpha(), ink.strongest = c;
    }
    // Counted where a band starts: ink in rows 3 to 5 and in row 9 makes 2. A band cut by
    // `fromRow` still counts.
    if (row && !previousRow) ++ink.bands;
    previousRow = row;
  }
  return ink;
}

class KxPictorText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    overlay = dir.filePath("overlay");
    templates = dir.filePath("tpl root");
    system = dir.filePath("sys");
    for (const QString& d : {overlay, templates, system}) ASSERT_TRUE(QDir().mkpath(d));
    dejavu = font_file("DejaVu Sans");
    liberation = font_file("Liberation Sans");
    // Guards against a different face being returned for the name, as the dictionary below maps
    // DejaVuSans to this path.
    ASSERT_TRUE(dejavu.endsWith("DejaVuSans.ttf")) << dejavu.toStdString();
    ASSERT_TRUE(write_file(QDir(system).filePath("fonts-dic.ini"),
                           "\xEF\xBB\xBF;system fonts\r\nDejaVuSans=" + dejavu.toUtf8() + "\r\n"));
  }
  // `extra` is put directly before the fixed options, so it must end with its own blank. As in the
  // other write helpers, a failed ASSERT leaves only the helper and does not stop the calling
  // test.
  void write_options(const QString& extra = "") {
    const QString text =
        extra + "/a /f:. /t:" + platform::ShortPath(templates + "/") + " /o:" + platform::ShortPath(system + "/");
    ASSERT_TRUE(
        write_file(at("pictor.bin"), QByteArray::fromStdString(entangle::scramble_bytes(text.toUtf8().toStdString()))));
  }
  // `fields` continues the [DATA] section, so each entry needs its own line end. The template name
  // t matches folder().
  void write_descriptor(const QString& fields) {
    ASSERT_TRUE(write_file(at("tv_descr.ini"), ("[DATA]\r\nTemplate=t\r\n" + fields).toUtf8()));
  }
  QString folder() const { return QDir(templates).filePath("t"); }
  void write_template(const QString& file, const psdwriter::Document& doc) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(psdwriter::write_psd_file(doc, QFile::encodeName(QDir(folder()).filePath(file)).toStdString()));
  }
  // Needs write_options first. The exit code is checked with EXPECT because a fatal assertion
  // cannot be used in a function that returns a value.
  testsupport::RunResult run() {
    auto r = testsupport::run_program("KX-Pictor", {"/c", "pictor.bin"}, overlay);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r;
  }
  QString at(const QString& name) const { return QDir(overlay).filePath(name); }
  QStringList state() const { return state_lines(at("pictor.end.state")); }

  // Deletes the whole tree when the fixture is destroyed, so no files carry over between tests.
  QTemporaryDir dir;
  QString overlay, templates, system, dejavu, liberation;
};

inline psdwriter::Document document(int w, int h) {
  psdwriter::Document doc;
  doc.width = static_cast<std::uint32_t>(w);
  doc.height = static_cast<std::uint32_t>(h);
  return doc;
}

// A type layer whose stored pixels are a blue block over its rectangle.
inline psdwriter::Layer type_layer(const std::string& name, int left, int top, int w, int h,
                                   const psdwriter::TypeLayer& layout) {
  // Blue differs from the red of box_type_layer, so Ink::strongest can tell drawn text from these
  // stored pixels.
  psdwriter::Layer layer = psdwriter::solid_layer(name, left, top, w, h, 0, 0, 255);
  layer.blocks.push_back(psdwriter::type_layer_block(layout));
  return layer;
}

// Red DejaVu Sans text in a box at (10, 10).
inline psdwriter::TypeLayer box_type_layer(const std::u16string& text, double width = 180, double height = 40,
                                           int justification = 0) {
  psdwriter::TypeLayer layout;
  layout.text = text;
  layout.fonts = {u"DejaVuSans"};
  layout.justification = justification;
  layout.runs[0].fontSize = 20;
  // Four components with alpha first: opaque, full red, no green, no blue.
  layout.runs[0].fill = std::vector<double>{1, 1, 0, 0};
  layout.transform[4] = 10;
  layout.transform[5] = 10;
  // The far edges are one less than the size, so the defaults give 0, 0, 179, 39, placed by the
  // translation above.
  layout.box = std::vector<double>{0, 0, width - 1, height - 1};
  return layout;
}

// The same text as point text anchored at (tx, ty).
inline psdwriter::TypeLayer point_type_layer(const std::u16string& text, double tx, double ty, int justification = 0) {
  psdwriter::TypeLayer layout = box_type_layer(text, 200, 40, justification);
  // Having no box is what makes it point text, so the 200 by 40 passed above has no effect.
  layout.box.reset();
  layout.transform[4] = tx;
  layout.transform[5] = ty;
  return layout;
}

}  // namespace texttest
