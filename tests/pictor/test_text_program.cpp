// KX-Pictor's type layers, font dictionaries and analysis mode, run as a
// whole program on builder-made templates.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include "common/entangle.h"
#include "platform/shortpath.h"
#include "tests/pictor/program_helpers.h"
#include "tests/pictor/text_fixture.h"
#include "tests/support/test_support.h"
#include "tools/psdwriter/psd_blocks.h"

using pictortest::font_file;
using testsupport::read_file;
using testsupport::write_file;
using namespace texttest;

TEST_F(KxPictorText, FieldTokensAreFilledAndDrawnInTheLayersColour) {
  auto doc = document(220, 60);
  doc.layers.push_back(type_layer("price", 10, 10, 180, 40, box_type_layer(u"Price {PRICE}")));
  write_template("a.psd", doc);
  auto plain = document(220, 60);
  plain.layers.push_back(type_layer("plain", 10, 10, 5, 5, box_type_layer(u"Fixed")));
  write_template("b.psd", plain);
  write_options();

  write_descriptor("PRICE=12345\r\n");
  const auto r = run();
  EXPECT_TRUE(r.out.contains("Layer #0 - processed.")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("Layer #0 - copied.")) << r.out.toStdString();
  const Ink full = ink_of(at("a.0000.png"));
  ASSERT_TRUE(full.any());
  EXPECT_GE(full.left, 10);
  EXPECT_LE(full.left, 13);
  EXPECT_LE(full.right, 189);
  EXPECT_GE(full.top, 4);  // the box is raised by the font's descent
  EXPECT_LE(full.bottom, 49);
  EXPECT_EQ(full.bands, 1);
  EXPECT_NEAR(full.strongest.red(), 255, 1);
  EXPECT_NEAR(full.strongest.green(), 0, 1);
  EXPECT_NEAR(full.strongest.blue(), 0, 1);
  EXPECT_FALSE(state().join('\n').contains("ERROR")) << state().join('\n').toStdString();

  // a type layer without tokens keeps its stored pixels
  const Ink stored = ink_of(at("b.0000.png"));
  EXPECT_EQ(stored.left, 10);
  EXPECT_EQ(stored.top, 10);
  EXPECT_EQ(stored.width(), 5);
  EXPECT_EQ(stored.strongest, QColor(0, 0, 255));

  write_descriptor("");
  run();
  const Ink empty = ink_of(at("a.0000.png"));
  ASSERT_TRUE(empty.any());
  EXPECT_NEAR(empty.left, full.left, 1);
  EXPECT_LT(empty.width() + 40, full.width());
}

TEST_F(KxPictorText, BoxTextWrapsAtTheBoxWidth) {
  // "WWW" is about 60 px in DejaVu Sans 20: two words fit in 150 px, three do not
  struct Case {
    std::u16string text;
    int lines;
  } cases[] = {
      {u"{A}WWW WWW WWW WWW WWW", 3},
      {u"{A}WWW WWW", 1},
      {u"{A}WWW\nWWW\n\nWWW", 4},  // the empty line counts as a band gap only
  };
  int n = 0;
  for (const Case& c : cases) {
    auto doc = document(200, 200);
    doc.layers.push_back(type_layer("t", 10, 10, 150, 180, box_type_layer(c.text, 150, 180)));
    write_template("w" + QString::number(n++) + ".psd", doc);
  }
  write_options();
  write_descriptor("");
  run();
  for (int i = 0; i < n; ++i) {
    const Ink ink = ink_of(at("w" + QString::number(i) + ".0000.png"));
    const int expected = i == 2 ? 3 : cases[i].lines;
    EXPECT_EQ(ink.bands, expected) << i;
    EXPECT_LE(ink.right, 160) << i;
    if (i == 2) {
      // the empty line leaves a gap of one line step (about 23 px)
      EXPECT_GT(ink.bottom - ink.top, 3 * 23 - 10);
    }
  }
}

TEST_F(KxPictorText, JustificationPlacesTheInk) {
  struct Case {
    const char* what;
    int justification;
    bool box;
  } cases[] = {
      {"box left", 0, true},    {"box right", 1, true},    {"box centre", 2, true},
      {"point left", 0, false}, {"point right", 1, false}, {"point centre", 2, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto doc = document(300, 80);
    psdwriter::TypeLayer layout = box_type_layer(u"{A}WIW", 200, 40, c.justification);
    if (!c.box) {
      layout.box.reset();
      layout.transform[4] = 150;
      layout.transform[5] = 50;
    }
    doc.layers.push_back(type_layer("t", 10, 10, 200, 40, layout));
    write_template("j" + QString::number(n++) + ".psd", doc);
  }
  write_options();
  write_descriptor("");
  run();
  for (int i = 0; i < n; ++i) {
    const Case& c = cases[i];
    const Ink ink = ink_of(at("j" + QString::number(i) + ".0000.png"));
    ASSERT_TRUE(ink.any()) << c.what;
    // box: 10 to 209; point text: anchored at x 150
    const double left = c.box ? 10 : 150, right = c.box ? 209 : 150, centre = c.box ? 109.5 : 150;
    const double measured = c.justification == 0 ? ink.left : c.justification == 1 ? ink.right : ink.centre_x();
    const double expected = c.justification == 0 ? left : c.justification == 1 ? right : centre;
    EXPECT_NEAR(measured, expected, 2.5) << c.what;
    if (!c.box) {
      EXPECT_NEAR(ink.bottom, 50, 2) << c.what;  // the baseline at ty
    }
  }
}

TEST_F(KxPictorText, AMovedOrFadedTypeLayerFollowsItsFrameStateAsItsPixelsWould) {
  // Frame 1 keeps the layer as it is (its stored pixels), frame 2 moves it
  // by (20, 15), frame 3 only fades it, so it is drawn as text in place
  // (both fade it alike, so the text is the same). The text moves as its
  // pixels would, whatever its alignment.
  for (const int justification : {0, 2}) {
    auto doc = document(200, 80);
    psdwriter::Layer layer = type_layer("t", 10, 10, 180, 40, box_type_layer(u"Moved", 180, 40, justification));
    psdwriter::LayerState still, moved, faded;
    still.frames = {1};
    moved.frames = {2};
    moved.dx = 20;
    moved.dy = 15;
    moved.opacityPercent = 99;
    faded.frames = {3};
    faded.dx = 0;
    faded.dy = 0;
    faded.opacityPercent = 99;
    layer.blocks.push_back(psdwriter::frame_state_block({still, moved, faded}));
    doc.layers = {layer};
    doc.resources.push_back(psdwriter::animation_resource({{1, 10}, {2, 10}, {3, 10}}));
    write_template("m" + QString::number(justification) + ".psd", doc);
  }
  write_options();
  write_descriptor("");
  run();
  for (const int justification : {0, 2}) {
    SCOPED_TRACE(justification);
    const QString base = "m" + QString::number(justification);
    const Ink first = ink_of(at(base + ".0000.png"));
    const Ink moved = ink_of(at(base + ".0001.png"));
    const Ink inPlace = ink_of(at(base + ".0002.png"));
    EXPECT_EQ(first.strongest, QColor(0, 0, 255));  // stored pixels
    EXPECT_NEAR(moved.strongest.red(), 255, 1);     // drawn as text
    EXPECT_NEAR(inPlace.strongest.red(), 255, 1);
    EXPECT_EQ(moved.top, inPlace.top + 15);
    EXPECT_EQ(moved.left, inPlace.left + 20);
    EXPECT_EQ(moved.width(), inPlace.width());
  }
}

TEST_F(KxPictorText, FieldValuesAreDrawnLiterally) {
  auto doc = document(400, 60);
  doc.layers.push_back(type_layer("t", 0, 0, 380, 40, box_type_layer(u"{V}", 380, 40)));
  write_template("v.psd", doc);
  write_options();
  for (const QString& value :
       {QString("%h %w"), QString("@/etc/hostname"), QString("a\\nb"), QString::fromUtf8("Grüße €5")}) {
    write_descriptor("V=" + value + "\r\n");
    run();
    const Ink ink = ink_of(at("v.0000.png"));
    EXPECT_TRUE(ink.any()) << value.toStdString();
    EXPECT_EQ(ink.bands, 1) << value.toStdString();
    EXPECT_FALSE(state().join('\n').contains("ERROR")) << value.toStdString();
  }
}

TEST_F(KxPictorText, UnreadableFontsAreReportedAndUnknownFontsFallBack) {
  ASSERT_TRUE(QDir().mkpath(folder()));
  ASSERT_TRUE(write_file(QDir(folder()).filePath("bad.ttf"), QByteArray(3000, 'x')));
  ASSERT_TRUE(QFile::copy(liberation, QDir(folder()).filePath("lib.ttf")));
  ASSERT_TRUE(write_file(QDir(folder()).filePath("fonts-dic.ini"), "Bad=bad.ttf\r\nGone=gone.ttf\r\nLib=lib.ttf\r\n"));
  struct Case {
    const char* file;
    std::u16string font;
    std::u16string text = u"Font {A}";
  } cases[] = {{"1bad.psd", u"Bad"},
               {"2gone.psd", u"Gone"},
               {"3lib.psd", u"Lib"},
               {"4unknown.psd", u"NoSuchFont"},
               {"5bad-empty.psd", u"Bad", u"{EMPTY}"}};  // the font is read for an empty text too
  for (const Case& c : cases) {
    auto doc = document(200, 60);
    psdwriter::TypeLayer layout = box_type_layer(c.text);
    layout.fonts = {c.font};
    doc.layers.push_back(type_layer("t", 10, 10, 180, 40, layout));
    write_template(c.file, doc);
  }
  write_options();
  write_descriptor("A=abc\r\n");
  run();
  const QStringList lines = state();
  QStringList errors = lines.filter("ERROR");
  ASSERT_EQ(errors.size(), 3) << lines.join('\n').toStdString();
  for (const QString& e : errors) {
    EXPECT_TRUE(e.startsWith("ERROR: 3000 ")) << e.toStdString();
    EXPECT_TRUE(e.contains(" UnableToReadFont ")) << e.toStdString();
  }
  EXPECT_TRUE(errors[0].contains("bad.ttf"));
  EXPECT_TRUE(errors[1].contains("gone.ttf"));
  EXPECT_TRUE(errors[2].contains("bad.ttf"));
  EXPECT_EQ(lines.last(), "END");
  // an unknown font draws in Liberation Sans
  const Ink lib = ink_of(at("3lib.0000.png"));
  const Ink unknown = ink_of(at("4unknown.0000.png"));
  ASSERT_TRUE(lib.any());
  EXPECT_EQ(unknown.left, lib.left);
  EXPECT_EQ(unknown.right, lib.right);
  EXPECT_EQ(unknown.bottom, lib.bottom);
}

TEST_F(KxPictorText, AnalysisWritesKeysAndFontsAndNoFrames) {
  auto doc = document(100, 40);
  doc.layers.push_back(psdwriter::solid_layer("Price {PRICE=1}", 0, 0, 2, 2, 1, 2, 3));
  psdwriter::TypeLayer sum = box_type_layer(u"Total: {SUM}");
  doc.layers.push_back(type_layer("sum", 0, 0, 2, 2, sum));
  psdwriter::TypeLayer title = box_type_layer(u"{A=b=c} {}");
  title.fonts = {u"Title"};
  doc.layers.push_back(type_layer("title", 0, 0, 2, 2, title));
  psdwriter::TypeLayer fixed = box_type_layer(u"No tokens");
  fixed.fonts = {u"Other"};
  doc.layers.push_back(type_layer("{HIDE=}", 0, 0, 2, 2, fixed));
  write_template("a.psd", doc);
  auto none = document(10, 10);
  none.layers.push_back(psdwriter::solid_layer("plain", 0, 0, 2, 2, 1, 2, 3));
  write_template("b.psd", none);
  ASSERT_TRUE(write_file(QDir(folder()).filePath("fonts-dic.ini"), "Title=title.ttf\r\n"));
  write_options("/n ");
  write_descriptor("SUM=5\r\n");
  run();

  const QByteArray bom = "\xEF\xBB\xBF";
  EXPECT_EQ(read_file(QDir(folder()).filePath("keys.used")).toStdString(),
            (bom + ";keys.used created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n"
                   "Field=PRICE\r\nScope=Name\r\nValue=1\r\n"
                   "Field=SUM\r\nScope=Text\r\nValue=\r\n"
                   "Field=A\r\nScope=Text\r\nValue=b\r\n"
                   "Field=HIDE\r\nScope=Name\r\nValue=\r\n")
                .toStdString());
  EXPECT_EQ(read_file(QDir(folder()).filePath("fonts-dic.used")).toStdString(),
            (bom +
             ";fonts-dic.ini created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n"
             "DejaVuSans=" +
             dejavu.toUtf8() + "\r\nTitle=title.ttf\r\n")
                .toStdString());
  const QStringList files = testsupport::entries(overlay);
  EXPECT_TRUE(files.filter(".png").isEmpty()) << files.join(' ').toStdString();
  EXPECT_TRUE(files.contains("a.times"));
  EXPECT_TRUE(files.contains("b.times"));
}

// "/o:" given without a folder names the folder "/" as the system
// dictionary's: the working folder's "fonts-dic.ini" is not read.
TEST_F(KxPictorText, AnEmptySystemDictionaryFolderIsNotTheWorkingFolder) {
  if (QFileInfo::exists("/fonts-dic.ini")) GTEST_SKIP() << "a dictionary lies in /";
  auto doc = document(100, 40);
  doc.layers.push_back(type_layer("sum", 0, 0, 2, 2, box_type_layer(u"Total: {SUM}")));
  write_template("a.psd", doc);
  ASSERT_TRUE(write_file(at("fonts-dic.ini"), "DejaVuSans=" + dejavu.toUtf8() + "\r\n"));
  const QString text = "/n /a /f:. /t:" + platform::ShortPath(templates + "/") + " /o:";
  ASSERT_TRUE(
      write_file(at("pictor.bin"), QByteArray::fromStdString(entangle::scramble_bytes(text.toUtf8().toStdString()))));
  write_descriptor("SUM=5\r\n");
  run();
  EXPECT_EQ(read_file(QDir(folder()).filePath("fonts-dic.used")).toStdString(),
            "\xEF\xBB\xBF;fonts-dic.ini created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n"
            "DejaVuSans=\r\n");
}

TEST_F(KxPictorText, AnalysisOfATemplateWithoutTokensWritesHeadersOnly) {
  auto doc = document(10, 10);
  doc.layers.push_back(type_layer("plain", 0, 0, 2, 2, box_type_layer(u"Nothing")));
  write_template("a.psd", doc);
  ASSERT_TRUE(write_file(QDir(folder()).filePath("keys.used"), "old"));
  write_options("/n ");
  write_descriptor("");
  run();
  EXPECT_EQ(read_file(QDir(folder()).filePath("keys.used")).toStdString(),
            std::string(
                "\xEF\xBB\xBF;keys.used created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n"));
  EXPECT_EQ(read_file(QDir(folder()).filePath("fonts-dic.used")).toStdString(),
            std::string(
                "\xEF\xBB\xBF;fonts-dic.ini created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n"));
}

// The run's end state says which result of the analysis could not be
// written; the other one is written all the same.
TEST_F(KxPictorText, AnAnalysisResultThatCannotBeWrittenIsInTheStateFile) {
  auto doc = document(10, 10);
  doc.layers.push_back(type_layer("price {PRICE=1}", 0, 0, 2, 2, box_type_layer(u"Nothing")));
  write_template("a.psd", doc);
  ASSERT_TRUE(QDir().mkpath(QDir(folder()).filePath("fonts-dic.used/kept")));
  write_options("/n ");
  write_descriptor("");
  run();
  EXPECT_TRUE(read_file(QDir(folder()).filePath("keys.used")).endsWith("Field=PRICE\r\nScope=Name\r\nValue=1\r\n"));
  EXPECT_TRUE(QFileInfo(QDir(folder()).filePath("fonts-dic.used")).isDir());
  const QStringList lines = state();
  EXPECT_EQ(lines.filter("WARNING: ").join('|'), "WARNING: 0: cannot write fonts-dic.used");
  EXPECT_TRUE(lines.filter("ERROR:").isEmpty());
  EXPECT_EQ(lines.last(), "END");
}

TEST_F(KxPictorText, QuotesAndTheArialMtEntry) {
  ASSERT_TRUE(write_file(QDir(system).filePath("fonts-dic.ini"),
                         "DejaVuSans=" + dejavu.toUtf8() + "\r\nArialMT=" + dejavu.toUtf8() + "\r\n"));
  struct Case {
    const char* file;
    std::u16string text;
    std::u16string font;
  } cases[] = {
      {"1plain.psd", u"{A}Quoted", u"DejaVuSans"},
      {"2quoted.psd", u"\"{A}Quoted\"", u"DejaVuSans"},
      {"3unknown.psd", u"{A}Quoted", u"NoSuchFont"},  // falls back to the ArialMT entry
      {"4quote.psd", u"{A}\"", u"DejaVuSans"},        // a single double quote draws nothing
  };
  for (const Case& c : cases) {
    auto doc = document(200, 60);
    psdwriter::TypeLayer layout = box_type_layer(c.text);
    layout.fonts = {c.font};
    doc.layers.push_back(type_layer("t", 10, 10, 180, 40, layout));
    write_template(c.file, doc);
  }
  write_options();
  write_descriptor("");
  const auto r = run();
  EXPECT_EQ(r.out.count("- processed."), 4) << r.out.toStdString();
  const Ink plain = ink_of(at("1plain.0000.png"));
  ASSERT_TRUE(plain.any());
  for (const char* name : {"2quoted.0000.png", "3unknown.0000.png"}) {
    const Ink ink = ink_of(at(name));
    EXPECT_EQ(ink.left, plain.left) << name;
    EXPECT_EQ(ink.right, plain.right) << name;
    EXPECT_EQ(ink.top, plain.top) << name;
  }
  EXPECT_FALSE(ink_of(at("4quote.0000.png")).any());
}

TEST_F(KxPictorText, PointTextsFirstBaselineLiesAtItsOrigin) {
  // The first line's baseline lies at the layer's origin, whatever the
  // descenders of its lines: the ink of "Ma xx" ends at y 50 in all of them.
  struct Case {
    const char* file;
    std::u16string text;
  } cases[] = {
      {"1flat.psd", u"Ma {A}xx"},
      {"2deep.psd", u"Ma {A}gy"},
      {"3deepfirst.psd", u"Ma {A}gy\rMa xx"},
      {"4deeplast.psd", u"Ma {A}xx\rMa gy"},
  };
  for (const Case& c : cases) {
    auto doc = document(200, 100);
    doc.layers.push_back(type_layer("t", 0, 0, 10, 10, point_type_layer(c.text, 20, 50)));
    write_template(c.file, doc);
  }
  write_options();
  write_descriptor("");
  run();
  const Ink flat = ink_of(at("1flat.0000.png"));
  EXPECT_NEAR(flat.bottom, 49, 1);  // the last inked row, just above the baseline
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Ink ink = ink_of(at(QString(c.file).replace(".psd", ".0000.png")));
    EXPECT_EQ(ink.top, flat.top);
  }
  // the descenders reach below the baseline
  EXPECT_GE(ink_of(at("2deep.0000.png")).bottom, flat.bottom + 3);
}

TEST_F(KxPictorText, DamagedTextGeometryFailsOnlyItsTemplate) {
  struct Case {
    const char* file;
    std::vector<double> box;
    double xx;
    bool fails;
  } cases[] = {
      {"1huge.psd", {0, 0, 1e12, 30}, 1, true},    {"2negative.psd", {0, 0, -50, -50}, 1, true},
      {"3scale.psd", {0, 0, 99, 39}, 1e300, true}, {"4mirrored.psd", {0, 0, 99, 39}, -1, false},
      {"5good.psd", {0, 0, 99, 39}, 1, false},
  };
  for (const Case& c : cases) {
    auto doc = document(120, 60);
    psdwriter::TypeLayer layout = box_type_layer(u"Text {A}");
    layout.box = c.box;
    layout.transform[0] = c.xx;
    doc.layers.push_back(type_layer("t", 10, 10, 100, 40, layout));
    write_template(c.file, doc);
  }
  write_options();
  write_descriptor("A=1\r\n");
  run();
  const QStringList lines = state();
  EXPECT_EQ(lines.filter("ERROR: ").size(), 3) << lines.join('\n').toStdString();
  EXPECT_EQ(lines.last(), "END");
  for (const Case& c : cases) {
    if (!c.fails) {
      EXPECT_TRUE(ink_of(at(QString(c.file).replace(".psd", ".0000.png"))).any()) << c.file;
    }
  }
}

TEST_F(KxPictorText, TextDataWithoutAKeyItNeedsFailsOnlyItsTemplate) {
  // The text engine data of the first template has lost its style runs:
  // the template is reported as the standard exception it raises; the
  // second one renders.
  psdwriter::TypeLayer layout = box_type_layer(u"Text {A}");
  std::string engine = psdwriter::type_engine_text(layout);
  const auto key = engine.find("/StyleRun");
  ASSERT_NE(key, std::string::npos);
  engine.replace(key, 9, "/StyleRan");
  auto broken = document(120, 60);
  psdwriter::Layer layer = psdwriter::solid_layer("t", 10, 10, 100, 40, 0, 0, 255);
  layer.blocks.push_back(psdwriter::type_layer_block(layout, engine));
  broken.layers.push_back(layer);
  write_template("1broken.psd", broken);
  auto good = document(120, 60);
  good.layers.push_back(type_layer("t", 10, 10, 100, 40, layout));
  write_template("2good.psd", good);
  write_options();
  write_descriptor("A=1\r\n");
  run();
  const QStringList lines = state();
  const QStringList errors = lines.filter("ERROR: ");
  ASSERT_EQ(errors.size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(errors[0].contains("ERROR: 0 ")) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains("bad_get")) << errors[0].toStdString();
  EXPECT_EQ(lines.last(), "END");
  EXPECT_TRUE(ink_of(at("2good.0000.png")).any());
}

TEST_F(KxPictorText, PointTextLinesAreAlignedWithTheWidestLine) {
  // point text anchored at x 150: right-aligned lines end there, centred
  // lines are centred there, each on its own
  for (const int justification : {1, 2}) {
    auto doc = document(300, 100);
    doc.layers.push_back(type_layer("t", 10, 10, 200, 40, point_type_layer(u"{A}WWWWWW\rii", 150, 40, justification)));
    write_template("p" + QString::number(justification) + ".psd", doc);
  }
  write_options();
  write_descriptor("");
  run();
  for (const int justification : {1, 2}) {
    SCOPED_TRACE(justification);
    const QString png = at("p" + QString::number(justification) + ".0000.png");
    const Ink wide = ink_of(png, 0, 45);  // the first line, baseline at 40
    const Ink narrow = ink_of(png, 45);   // the second, one line lower
    ASSERT_TRUE(wide.any());
    ASSERT_TRUE(narrow.any());
    EXPECT_GT(wide.width(), 4 * narrow.width());
    if (justification == 1) {
      EXPECT_NEAR(wide.right, 150, 2.5);
      EXPECT_NEAR(narrow.right, 150, 4);  // "i" ends 2 px before its advance
    } else {
      EXPECT_NEAR(wide.centre_x(), 150, 2.5);
      EXPECT_NEAR(narrow.centre_x(), 150, 2.5);
    }
  }
}

TEST_F(KxPictorText, TheLayersWholeTransformIsAppliedAboutItsOrigin) {
  // Point text "WIW" anchored at (100, 80): the transform scales, mirrors,
  // rotates and skews the text about that point, as it would its outlines.
  struct Case {
    const char* file;
    int justification;
    double xx, xy, yx, yy;
  } cases[] = {
      {"1right.psd", 1, 1, 0, 0, 1},  // the unscaled reference
      {"2right-double.psd", 1, 2, 0, 0, 2},   {"3right-mirrored.psd", 1, -1, 0, 0, 1},
      {"4left-turned.psd", 0, 0, 1, -1, 0},    // a quarter turn clockwise: the text runs down
      {"5left-skewed.psd", 0, 1, 0, -0.5, 1},  // the tops lean right
      {"6left-wide.psd", 0, 2, 0, 0, 1},
  };
  for (const Case& c : cases) {
    auto doc = document(400, 300);
    psdwriter::TypeLayer layout = point_type_layer(u"{A}WIW", 100, 80, c.justification);
    layout.transform[0] = c.xx;
    layout.transform[1] = c.xy;
    layout.transform[2] = c.yx;
    layout.transform[3] = c.yy;
    doc.layers.push_back(type_layer("t", 10, 10, 200, 40, layout));
    write_template(c.file, doc);
  }
  write_options();
  write_descriptor("");
  run();
  const Ink reference = ink_of(at("1right.0000.png"));
  ASSERT_TRUE(reference.any());
  EXPECT_NEAR(reference.right, 99, 2);
  EXPECT_NEAR(reference.bottom, 79, 1);
  const Ink doubled = ink_of(at("2right-double.0000.png"));
  EXPECT_NEAR(doubled.width(), 2 * reference.width(), 3);
  EXPECT_NEAR(doubled.height(), 2 * reference.height(), 3);
  EXPECT_NEAR(doubled.right, 99, 3);
  EXPECT_NEAR(doubled.bottom, 79, 1);
  // mirrored: the right-aligned line now lies right of the anchor
  const Ink mirrored = ink_of(at("3right-mirrored.0000.png"));
  EXPECT_EQ(mirrored.width(), reference.width());
  EXPECT_NEAR(mirrored.left, 100, 2);
  EXPECT_EQ(mirrored.top, reference.top);
  // turned: the line runs down from the anchor, the tops of its letters
  // to the right
  const Ink turned = ink_of(at("4left-turned.0000.png"));
  EXPECT_NEAR(turned.width(), reference.height(), 2);
  EXPECT_NEAR(turned.height(), reference.width(), 3);
  EXPECT_NEAR(turned.top, 80, 3);
  EXPECT_NEAR(turned.left, 100, 2);
  // skewed: as high, wider by half its height
  const Ink skewed = ink_of(at("5left-skewed.0000.png"));
  const Ink wide = ink_of(at("6left-wide.0000.png"));
  EXPECT_EQ(skewed.height(), reference.height());
  EXPECT_NEAR(skewed.width(), reference.width() + reference.height() / 2, 3);
  EXPECT_NEAR(wide.width(), 2 * reference.width(), 3);
  EXPECT_EQ(wide.height(), reference.height());
  EXPECT_FALSE(state().join('\n').contains("ERROR")) << state().join('\n').toStdString();
}

TEST_F(KxPictorText, AStrokeIsDrawnInItsColourAndWidth) {
  // a style run with a green stroke 4 px wide: green ink around the red
  // fill, 2 px beyond it on each side; without the stroke flag none
  const psdwriter::EngineValue strokeColour = psdwriter::engine_colour(1, 0, 1, 0);
  for (const bool outlined : {false, true}) {
    auto doc = document(220, 60);
    psdwriter::TypeLayer layout = box_type_layer(u"Outline {A}");
    layout.runs[0].extra = {{"StrokeFlag", psdwriter::EngineValue::boolean(outlined)},
                            {"StrokeColor", strokeColour},
                            {"OutlineWidth", psdwriter::EngineValue::real(4)},
                            {"FillFirst", psdwriter::EngineValue::boolean(true)}};
    doc.layers.push_back(type_layer("t", 10, 10, 180, 40, layout));
    write_template(outlined ? "2outlined.psd" : "1plain.psd", doc);
  }
  write_options();
  write_descriptor("");
  run();
  const Ink plain = ink_of(at("1plain.0000.png"));
  const Ink outlined = ink_of(at("2outlined.0000.png"));
  ASSERT_TRUE(plain.any());
  EXPECT_NEAR(outlined.left, plain.left - 2, 1);
  EXPECT_NEAR(outlined.right, plain.right + 2, 1);
  EXPECT_NEAR(outlined.top, plain.top - 2, 1);
  const QImage image = QImage(at("2outlined.0000.png")).convertToFormat(QImage::Format_ARGB32);
  int green = 0, red = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor px = image.pixelColor(x, y);
      if (px.alpha() < 255) continue;
      if (px == QColor(0, 255, 0)) ++green;
      if (px == QColor(255, 0, 0)) ++red;
    }
  }
  EXPECT_GT(green, 200);
  EXPECT_EQ(red, 0);  // the stroke is drawn over the fill, covering its edge
}

TEST_F(KxPictorText, LinesStepByTheirLeading) {
  // Automatic leading is 1.2 times the font size (20 pt: 24 px); a fixed
  // leading is the step, smaller than the font's height too; an empty
  // first line counts as a line.
  struct Case {
    const char* file;
    std::u16string text;
    bool autoLeading;
    double leading;
    int step;
  } cases[] = {
      {"1auto.psd", u"{A}WWW\rWWW", true, 40, 24},
      {"2leading.psd", u"{A}WWW\rWWW", false, 40, 40},
      {"3small.psd", u"{A}WWW\rWWW", false, 18, 18},
      {"4emptyfirst.psd", u"{A}\rWWW\rWWW", false, 40, 40},
  };
  for (const Case& c : cases) {
    auto doc = document(200, 160);
    psdwriter::TypeLayer layout = box_type_layer(c.text, 180, 150);
    layout.runs[0].extra = {{"AutoLeading", psdwriter::EngineValue::boolean(c.autoLeading)},
                            {"Leading", psdwriter::EngineValue::real(c.leading)}};
    doc.layers.push_back(type_layer("t", 10, 10, 180, 150, layout));
    write_template(c.file, doc);
  }
  write_options();
  write_descriptor("");
  run();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Ink ink = ink_of(at(QString(c.file).replace(".psd", ".0000.png")));
    ASSERT_EQ(ink.bands, 2);
    // the two lines of "WWW" are equally high: the second ends one step lower
    const Ink first = ink_of(at(QString(c.file).replace(".psd", ".0000.png")), 0, ink.top + 16);
    EXPECT_EQ(ink.bottom - first.bottom, c.step);
  }
  // the first baseline lies 0.72 times the size below the box top (y 10),
  // the empty first line's one step above the second's
  EXPECT_NEAR(ink_of(at("1auto.0000.png"), 0, 30).bottom, 10 + 0.72 * 20, 1);
  EXPECT_NEAR(ink_of(at("4emptyfirst.0000.png")).top, ink_of(at("2leading.0000.png")).top + 40, 1);
}

TEST_F(KxPictorText, CharactersBeyondTheBasicPlaneAreDrawn) {
  // U+1D400 (a bold capital A for mathematics) draws as the font's bold A
  const QString serifBold = font_file("DejaVu Serif:bold");
  ASSERT_TRUE(serifBold.endsWith("DejaVuSerif-Bold.ttf")) << serifBold.toStdString();
  ASSERT_TRUE(write_file(QDir(system).filePath("fonts-dic.ini"), "SerifBold=" + serifBold.toUtf8() + "\r\n"));
  for (const char* file : {"1latin.psd", "2math.psd"}) {
    auto doc = document(200, 60);
    psdwriter::TypeLayer layout = box_type_layer(file[0] == '1' ? u"{A}A" : u"{A}\U0001D400");
    layout.fonts = {u"SerifBold"};
    doc.layers.push_back(type_layer("t", 10, 10, 180, 40, layout));
    write_template(file, doc);
  }
  write_options();
  write_descriptor("");
  run();
  const Ink latin = ink_of(at("1latin.0000.png"));
  const Ink math = ink_of(at("2math.0000.png"));
  ASSERT_TRUE(latin.any());
  ASSERT_TRUE(math.any());
  EXPECT_NEAR(math.left, latin.left, 1);
  EXPECT_NEAR(math.right, latin.right, 1);
  EXPECT_NEAR(math.top, latin.top, 1);
  EXPECT_NEAR(math.bottom, latin.bottom, 1);
}
