// KX-Pictor's type layers drawn in every property of their style runs and
// paragraphs: caps, tracking, fractional sizes, line breaks, several runs,
// scales, faux styles, baseline shift, colour and the fonts that stand in.

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "tests/pictor/text_fixture.h"

using namespace texttest;
using psdwriter::EngineValue;

namespace {

// The ink of the columns [fromColumn, toColumn) of the frame.
Ink ink_in_columns(const QString& png, int fromColumn, int toColumn) {
  const QImage img = QImage(png).convertToFormat(QImage::Format_ARGB32);
  QImage part = img.copy(fromColumn, 0, toColumn - fromColumn, img.height());
  const QString partPath = png + ".part.png";
  part.save(partPath);
  Ink ink = ink_of(partPath);
  QFile::remove(partPath);
  if (ink.any()) ink.left += fromColumn, ink.right += fromColumn;
  return ink;
}

// Pixels of full alpha, and whether every pixel with any ink has `rgb`.
struct Colours {
  int opaque = 0;
  bool allOf = true;
};
Colours colours_of(const QString& png, QColor rgb) {
  const QImage img = QImage(png).convertToFormat(QImage::Format_ARGB32);
  Colours c;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QColor px = img.pixelColor(x, y);
      if (px.alpha() == 0) continue;
      if (px.alpha() == 255) ++c.opaque;
      if (px.red() != rgb.red() || px.green() != rgb.green() || px.blue() != rgb.blue()) c.allOf = false;
    }
  }
  return c;
}

int inked_pixels(const QString& png) {
  const QImage img = QImage(png).convertToFormat(QImage::Format_ARGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y).alpha() >= 128;
  }
  return n;
}

// Point text at (20, 60) in a 400 x 120 template, its run's keys as given.
psdwriter::Layer point_layer(const std::u16string& text, psdwriter::EngineMembers keys, double tx = 20) {
  psdwriter::TypeLayer layout = point_type_layer(text, tx, 60);
  layout.runs[0].extra = std::move(keys);
  return type_layer("t", 0, 0, 10, 10, layout);
}

}  // namespace

TEST_F(KxPictorText, CapsDrawCapitalsAndSmallCapitals) {
  struct Case {
    const char* file;
    std::u16string text;
    int caps;
  } cases[] = {
      {"1upper.psd", u"{A}TEXT", 0},
      {"2allcaps.psd", u"{A}Text", 2},
      {"3smallcaps.psd", u"{A}Text", 1},
  };
  for (const Case& c : cases) {
    auto doc = document(400, 120);
    doc.layers.push_back(point_layer(c.text, {{"FontCaps", EngineValue::integer(c.caps)}}));
    write_template(c.file, doc);
  }
  write_options();
  write_descriptor("");
  run();
  const QImage upper(at("1upper.0000.png"));
  EXPECT_EQ(QImage(at("2allcaps.0000.png")), upper);
  // small capitals: the capital T as it is, the others at 70 % of its height
  const Ink whole = ink_of(at("3smallcaps.0000.png"));
  const Ink t = ink_in_columns(at("3smallcaps.0000.png"), 0, whole.left + 10);
  const Ink rest = ink_in_columns(at("3smallcaps.0000.png"), whole.left + 16, 400);
  EXPECT_EQ(t.top, ink_of(at("1upper.0000.png")).top);
  EXPECT_EQ(rest.bottom, t.bottom);
  EXPECT_NEAR(rest.height(), 0.7 * t.height(), 1.5);
  EXPECT_LT(whole.width(), ink_of(at("1upper.0000.png")).width());
}

TEST_F(KxPictorText, TrackingSpacesEveryCharacterAndTheWrapping) {
  // 20 px text, tracking 500: 10 px after every character, 20 when the
  // run is scaled to twice its width (the em is the scaled one)
  struct Case {
    const char* file;
    int tracking;
    double scale;
  } cases[] = {{"1plain.psd", 0, 1}, {"2tracked.psd", 500, 1}, {"3wide.psd", 0, 2}, {"4wide-tracked.psd", 500, 2}};
  for (const Case& c : cases) {
    auto doc = document(400, 120);
    doc.layers.push_back(point_layer(u"{A}iiii", {{"Tracking", EngineValue::integer(c.tracking)},
                                                  {"HorizontalScale", EngineValue::real(c.scale)}}));
    write_template(c.file, doc);
  }
  // "WWW WWW" fits a 150 px box as it stands (about 126 px), not with
  // 4 px after each of its seven characters
  for (const int tracking : {0, 200}) {
    auto doc = document(200, 120);
    psdwriter::TypeLayer layout = box_type_layer(u"{A}WWW WWW", 150, 100);
    layout.runs[0].extra = {{"Tracking", EngineValue::integer(tracking)}};
    doc.layers.push_back(type_layer("t", 10, 10, 150, 100, layout));
    write_template("box" + QString::number(tracking) + ".psd", doc);
  }
  write_options();
  write_descriptor("");
  run();
  const int plain = ink_of(at("1plain.0000.png")).width();
  EXPECT_NEAR(ink_of(at("2tracked.0000.png")).width() - plain, 3 * 10, 1);
  const int wide = ink_of(at("3wide.0000.png")).width();
  EXPECT_NEAR(ink_of(at("4wide-tracked.0000.png")).width() - wide, 3 * 20, 1);
  EXPECT_EQ(ink_of(at("box0.0000.png")).bands, 1);
  EXPECT_EQ(ink_of(at("box200.0000.png")).bands, 2);
}

TEST_F(KxPictorText, FractionalSizesAreDrawnAsTheyAre) {
  for (const double size : {20.0, 20.9}) {
    auto doc = document(400, 120);
    psdwriter::TypeLayer layout = point_type_layer(u"{A}WWWWWWWWWW", 20, 60);
    layout.runs[0].fontSize = size;
    doc.layers.push_back(type_layer("t", 0, 0, 10, 10, layout));
    write_template(size == 20 ? "1whole.psd" : "2fraction.psd", doc);
  }
  write_options();
  write_descriptor("");
  run();
  const int whole = ink_of(at("1whole.0000.png")).width();
  EXPECT_NEAR(ink_of(at("2fraction.0000.png")).width(), whole * 20.9 / 20, 1.5);
}

TEST_F(KxPictorText, ALineBreakInsideAParagraphStepsByTheLeadingAlone) {
  // "1" U+0003 "2" CR "3": three lines, 14 px apart after the line break,
  // 14 + 10 (the paragraph's space after) after the paragraph's end
  auto doc = document(200, 120);
  psdwriter::TypeLayer layout = point_type_layer(u"{A}1\u00032\r3", 20, 30);
  layout.runs[0].extra = {{"AutoLeading", EngineValue::boolean(false)}, {"Leading", EngineValue::real(14)}};
  layout.runs[0].fontSize = 12;
  layout.paragraphs = {{6, {{"SpaceAfter", EngineValue::real(10)}}}, {2, {{"SpaceAfter", EngineValue::real(10)}}}};
  doc.layers.push_back(type_layer("t", 0, 0, 10, 10, layout));
  write_template("breaks.psd", doc);
  write_options();
  write_descriptor("");
  run();
  const QString png = at("breaks.0000.png");
  ASSERT_EQ(ink_of(png).bands, 3);
  EXPECT_NEAR(ink_of(png, 0, 32).bottom, 29, 1);  // the first baseline at y 30
  EXPECT_NEAR(ink_of(png, 32, 46).bottom, 29 + 14, 1);
  EXPECT_NEAR(ink_of(png, 46, 120).bottom, 29 + 14 + 24, 1);
}

TEST_F(KxPictorText, EveryStyleRunKeepsItsOwnStyleAndAValueTakesItsTokensRun) {
  // "Bid " red at 30 px, then "{N}" green at 15 px: the value "small" is
  // drawn green and small, on the same baseline, right of the red word
  auto doc = document(400, 120);
  psdwriter::TypeLayer layout = point_type_layer(u"Bid {N}", 20, 60);
  psdwriter::StyleRun red;
  red.fontSize = 30;
  red.fill = std::vector<double>{1, 1, 0, 0};
  psdwriter::StyleRun green;
  green.fontSize = 15;
  green.fill = std::vector<double>{1, 0, 1, 0};
  layout.runs = {red, green};
  layout.runLengths = {4, 3};
  doc.layers.push_back(type_layer("t", 0, 0, 10, 10, layout));
  write_template("runs.psd", doc);
  write_options();
  write_descriptor("N=small\r\n");
  run();
  const QString png = at("runs.0000.png");
  const Ink whole = ink_of(png);
  const QImage img = QImage(png).convertToFormat(QImage::Format_ARGB32);
  int redRight = -1, greenLeft = 400, greenTop = 120, redTop = 120;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QColor px = img.pixelColor(x, y);
      if (px.alpha() < 255) continue;
      if (px == QColor(255, 0, 0)) redRight = std::max(redRight, x), redTop = std::min(redTop, y);
      if (px == QColor(0, 255, 0)) greenLeft = std::min(greenLeft, x), greenTop = std::min(greenTop, y);
    }
  }
  ASSERT_GE(redRight, 0);
  ASSERT_LT(greenLeft, 400);
  EXPECT_LT(redRight, greenLeft);
  EXPECT_NEAR(59 - greenTop, (59 - redTop) / 2.0, 2);  // half the height: "d" and "l" both reach the ascender
  EXPECT_NEAR(whole.bottom, 59, 1);
}

TEST_F(KxPictorText, HorizontalAndVerticalScaleStretchTheGlyphs) {
  struct Case {
    const char* file;
    double horizontal, vertical;
  } cases[] = {{"1plain.psd", 1, 1}, {"2wide.psd", 2, 1}, {"3tall.psd", 1, 2}};
  for (const Case& c : cases) {
    auto doc = document(400, 120);
    doc.layers.push_back(point_layer(u"{A}HHH", {{"HorizontalScale", EngineValue::real(c.horizontal)},
                                                 {"VerticalScale", EngineValue::real(c.vertical)}}));
    write_template(c.file, doc);
  }
  write_options();
  write_descriptor("");
  run();
  const Ink plain = ink_of(at("1plain.0000.png"));
  const Ink wide = ink_of(at("2wide.0000.png"));
  const Ink tall = ink_of(at("3tall.0000.png"));
  EXPECT_NEAR(wide.width(), 2 * plain.width(), 3);
  EXPECT_EQ(wide.height(), plain.height());
  EXPECT_NEAR(tall.height(), 2 * plain.height(), 2);
  EXPECT_EQ(tall.width(), plain.width());
  EXPECT_EQ(tall.bottom, plain.bottom);
}

TEST_F(KxPictorText, FauxBoldThickensAndFauxItalicSlants) {
  struct Case {
    const char* file;
    bool bold, italic;
  } cases[] = {{"1plain.psd", false, false}, {"2bold.psd", true, false}, {"3italic.psd", false, true}};
  for (const Case& c : cases) {
    auto doc = document(400, 120);
    doc.layers.push_back(point_layer(u"{A}IIII", {{"FauxBold", EngineValue::boolean(c.bold)},
                                                  {"FauxItalic", EngineValue::boolean(c.italic)}}));
    write_template(c.file, doc);
  }
  write_options();
  write_descriptor("");
  run();
  const QString plain = at("1plain.0000.png"), bold = at("2bold.0000.png"), italic = at("3italic.0000.png");
  EXPECT_GT(inked_pixels(bold), inked_pixels(plain) * 5 / 4);
  // each stroke and each advance wider by 0.028 em (0.56 px): 2.24 px in all
  EXPECT_NEAR(ink_of(bold).width(), ink_of(plain).width() + 2, 1);
  // the tops of the slanted letters lie right of their feet, by a fifth of their height
  const Ink feet = ink_of(italic, 55, 60), tops = ink_of(italic, 0, 47);
  EXPECT_NEAR(tops.left - feet.left, 0.21 * ink_of(plain).height() * 13 / 15, 2);
  EXPECT_EQ(ink_of(italic).height(), ink_of(plain).height());
}

TEST_F(KxPictorText, ABaselineShiftMovesTheGlyphsUpOrDown) {
  for (const double shift : {0.0, 5.0, -4.0}) {
    auto doc = document(400, 120);
    doc.layers.push_back(point_layer(u"{A}HHH", {{"BaselineShift", EngineValue::real(shift)}}));
    write_template("s" + QString::number(shift) + ".psd", doc);
  }
  write_options();
  write_descriptor("");
  run();
  const Ink plain = ink_of(at("s0.0000.png"));
  EXPECT_EQ(ink_of(at("s5.0000.png")).bottom, plain.bottom - 5);
  EXPECT_EQ(ink_of(at("s-4.0000.png")).bottom, plain.bottom + 4);
}

TEST_F(KxPictorText, InkIsTheRunsColourExactlyWithTheCoverageInItsAlpha) {
  auto doc = document(400, 120);
  psdwriter::TypeLayer layout = point_type_layer(u"{A}Coverage", 20, 60);
  layout.runs[0].fill = std::vector<double>{1, 30 / 255.0, 92 / 255.0, 150 / 255.0};
  doc.layers.push_back(type_layer("t", 0, 0, 10, 10, layout));
  write_template("c.psd", doc);
  write_options();
  write_descriptor("");
  run();
  const Colours c = colours_of(at("c.0000.png"), QColor(30, 92, 150));
  EXPECT_GT(c.opaque, 100);
  EXPECT_TRUE(c.allOf);
}

TEST_F(KxPictorText, UnknownFontsFallBackInTheirWeightAndSlant) {
  // Fonts that no dictionary knows draw in Liberation Sans of their weight
  // and slant, as the fonts named by file do.
  const QString bold = font_file("Liberation Sans:bold"), italic = font_file("Liberation Sans:italic"),
                both = font_file("Liberation Sans:bold:italic"), regular = font_file("Liberation Sans");
  ASSERT_TRUE(bold.endsWith("LiberationSans-Bold.ttf")) << bold.toStdString();
  ASSERT_TRUE(write_file(QDir(system).filePath("fonts-dic.ini"),
                         ("B=" + bold + "\r\nI=" + italic + "\r\nBI=" + both + "\r\nR=" + regular + "\r\n").toUtf8()));
  const std::pair<const char*, std::u16string> fonts[] = {
      {"1B", u"B"},   {"2Arial-BoldMT", u"Arial-BoldMT"},   {"3I", u"I"}, {"4Foo-Italic", u"Foo-Italic"},
      {"5BI", u"BI"}, {"6FooBoldItalic", u"FooBoldItalic"}, {"7R", u"R"}, {"8Foo", u"Foo"},
  };
  for (const auto& [file, font] : fonts) {
    auto doc = document(400, 120);
    psdwriter::TypeLayer layout = point_type_layer(u"{A}Fallback", 20, 60);
    layout.fonts = {font};
    doc.layers.push_back(type_layer("t", 0, 0, 10, 10, layout));
    write_template(QString(file) + ".psd", doc);
  }
  write_options();
  write_descriptor("");
  run();
  for (int i = 0; i < 8; i += 2) {
    SCOPED_TRACE(fonts[i + 1].first);
    const QImage named(at(QString(fonts[i].first) + ".0000.png"));
    EXPECT_EQ(QImage(at(QString(fonts[i + 1].first) + ".0000.png")), named);
  }
  EXPECT_NE(QImage(at("1B.0000.png")), QImage(at("7R.0000.png")));
}
