// KX-Pictor's type layers, font dictionaries and analysis mode, run as a
// whole program on builder-made templates.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/entangle.h"
#include "platform/shortpath.h"
#include "tests/pictor/program_helpers.h"
#include "tests/support/test_support.h"
#include "tools/psdwriter/psd_blocks.h"

using testsupport::read_file;
using testsupport::write_file;
using pictortest::font_file;
using pictortest::state_lines;

namespace {

struct Ink {
  int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1: none
  QColor strongest;
  int bands = 0;  // runs of rows holding ink
  bool any() const { return left >= 0; }
  double centre_x() const { return (left + right) / 2.0; }
  int width() const { return any() ? right - left + 1 : 0; }
};

Ink ink_of(const QString& png) {
  Ink ink;
  const QImage img = QImage(png).convertToFormat(QImage::Format_ARGB32);
  int best = 0;
  bool previousRow = false;
  for (int y = 0; y < img.height(); ++y) {
    bool row = false;
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.alpha() == 0) continue;
      row = true;
      if (!ink.any()) ink.left = ink.right = x, ink.top = y;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.bottom = y;
      if (c.alpha() > best) best = c.alpha(), ink.strongest = c;
    }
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
    ASSERT_TRUE(dejavu.endsWith("DejaVuSans.ttf")) << dejavu.toStdString();
    ASSERT_TRUE(write_file(QDir(system).filePath("fonts-dic.ini"),
                          "\xEF\xBB\xBF;system fonts\r\nDejaVuSans=" + dejavu.toUtf8() + "\r\n"));
  }
  void write_options(const QString& extra = "") {
    const QString text = extra + "/a /f:. /t:" + platform::ShortPath(templates + "/") + " /o:" + platform::ShortPath(system + "/");
    ASSERT_TRUE(write_file(at("pictor.bin"), QByteArray::fromStdString(entangle::scramble_bytes(text.toUtf8().toStdString()))));
  }
  void write_descriptor(const QString& fields) {
    ASSERT_TRUE(write_file(at("tv_descr.ini"), ("[DATA]\r\nTemplate=t\r\n" + fields).toUtf8()));
  }
  QString folder() const { return QDir(templates).filePath("t"); }
  void write_template(const QString& file, const psdwriter::Document& doc) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(psdwriter::write_psd_file(doc, QFile::encodeName(QDir(folder()).filePath(file)).toStdString()));
  }
  testsupport::RunResult run() {
    auto r = testsupport::run_program("KX-Pictor", {"/c", "pictor.bin"}, overlay);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r;
  }
  QString at(const QString& name) const { return QDir(overlay).filePath(name); }
  QStringList state() const { return state_lines(at("pictor.end.state")); }

  QTemporaryDir dir;
  QString overlay, templates, system, dejavu, liberation;
};

psdwriter::Document document(int w, int h) {
  psdwriter::Document doc;
  doc.width = static_cast<std::uint32_t>(w);
  doc.height = static_cast<std::uint32_t>(h);
  return doc;
}

// A type layer whose stored pixels are a blue block over its rectangle.
psdwriter::Layer type_layer(const std::string& name, int left, int top, int w, int h,
                           const psdwriter::TypeLayer& layout) {
  psdwriter::Layer layer = psdwriter::solid_layer(name, left, top, w, h, 0, 0, 255);
  layer.blocks.push_back(psdwriter::type_layer_block(layout));
  return layer;
}

// Red DejaVu Sans text in a box at (10, 10).
psdwriter::TypeLayer box_type_layer(const std::u16string& text, double width = 180, double height = 40,
                                 int justification = 0) {
  psdwriter::TypeLayer layout;
  layout.text = text;
  layout.fonts = {u"DejaVuSans"};
  layout.justification = justification;
  layout.runs[0].fontSize = 20;
  layout.runs[0].fill = std::vector<double>{1, 1, 0, 0};
  layout.transform[4] = 10;
  layout.transform[5] = 10;
  layout.box = std::vector<double>{0, 0, width - 1, height - 1};
  return layout;
}

}  // namespace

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
      {"box left", 0, true},  {"box right", 1, true},  {"box centre", 2, true},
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

TEST_F(KxPictorText, FrameStateMovesATypeLayerWithoutTokensAsText) {
  auto doc = document(200, 60);
  psdwriter::Layer layer = type_layer("t", 10, 10, 180, 40, box_type_layer(u"Moved"));
  psdwriter::LayerState still, moved;
  still.frames = {1};
  moved.frames = {2};
  moved.dx = 20;
  moved.dy = 0;
  layer.blocks.push_back(psdwriter::frame_state_block({still, moved}));
  doc.layers = {layer};
  doc.resources.push_back(psdwriter::animation_resource({{1, 10}, {2, 10}}));
  write_template("m.psd", doc);
  write_options();
  write_descriptor("");
  run();
  const Ink first = ink_of(at("m.0000.png"));
  const Ink second = ink_of(at("m.0001.png"));
  EXPECT_EQ(first.strongest, QColor(0, 0, 255));  // stored pixels
  EXPECT_NEAR(second.strongest.red(), 255, 1);      // drawn as text
  EXPECT_NEAR(second.left, 30, 3);                  // moved by 20 px
}

TEST_F(KxPictorText, FieldValuesAreDrawnLiterally) {
  auto doc = document(400, 60);
  doc.layers.push_back(type_layer("t", 0, 0, 380, 40, box_type_layer(u"{V}", 380, 40)));
  write_template("v.psd", doc);
  write_options();
  for (const QString& value : {QString("%h %w"), QString("@/etc/hostname"), QString("a\\nb"), QString::fromUtf8("Grüße €5")}) {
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
  } cases[] = {{"1bad.psd", u"Bad"}, {"2gone.psd", u"Gone"}, {"3lib.psd", u"Lib"}, {"4unknown.psd", u"NoSuchFont"}};
  for (const Case& c : cases) {
    auto doc = document(200, 60);
    psdwriter::TypeLayer layout = box_type_layer(u"Font {A}");
    layout.fonts = {c.font};
    doc.layers.push_back(type_layer("t", 10, 10, 180, 40, layout));
    write_template(c.file, doc);
  }
  write_options();
  write_descriptor("A=abc\r\n");
  run();
  const QStringList lines = state();
  QStringList errors = lines.filter("ERROR");
  ASSERT_EQ(errors.size(), 2) << lines.join('\n').toStdString();
  for (const QString& e : errors) {
    EXPECT_TRUE(e.startsWith("ERROR: 3000 ")) << e.toStdString();
    EXPECT_TRUE(e.contains(" UnableToReadFont ")) << e.toStdString();
  }
  EXPECT_TRUE(errors[0].contains("bad.ttf"));
  EXPECT_TRUE(errors[1].contains("gone.ttf"));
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
            (bom + ";fonts-dic.ini created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n"
                  "DejaVuSans=" + dejavu.toUtf8() + "\r\nTitle=title.ttf\r\n")
                .toStdString());
  const QStringList files = testsupport::entries(overlay);
  EXPECT_TRUE(files.filter(".png").isEmpty()) << files.join(' ').toStdString();
  EXPECT_TRUE(files.contains("a.times"));
  EXPECT_TRUE(files.contains("b.times"));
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
            std::string("\xEF\xBB\xBF;keys.used created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n"));
  EXPECT_EQ(read_file(QDir(folder()).filePath("fonts-dic.used")).toStdString(),
            std::string("\xEF\xBB\xBF;fonts-dic.ini created automatically from KX-Pictor utility. DON'T EDIT THIS FILE!\r\n"));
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

TEST_F(KxPictorText, PointTextKeepsItsBaselineWithDescenders) {
  for (const char* file : {"1flat.psd", "2deep.psd"}) {
    auto doc = document(200, 80);
    psdwriter::TypeLayer layout = box_type_layer(file[0] == '1' ? u"Ma {A}xx" : u"Ma {A}gy");
    layout.box.reset();
    layout.transform[4] = 20;
    layout.transform[5] = 50;
    doc.layers.push_back(type_layer("t", 0, 0, 10, 10, layout));
    write_template(file, doc);
  }
  write_options();
  write_descriptor("");
  run();
  const Ink flat = ink_of(at("1flat.0000.png"));
  const Ink deep = ink_of(at("2deep.0000.png"));
  EXPECT_NEAR(flat.bottom, 50, 2);
  EXPECT_EQ(deep.top, flat.top);
  EXPECT_GT(deep.bottom, flat.bottom + 3);
}

TEST_F(KxPictorText, DamagedTextGeometryFailsOnlyItsTemplate) {
  struct Case {
    const char* file;
    std::vector<double> box;
    double xx;
    bool fails;
  } cases[] = {
      {"1huge.psd", {0, 0, 1e12, 30}, 1, true},
      {"2negative.psd", {0, 0, -50, -50}, 1, true},
      {"3scale.psd", {0, 0, 99, 39}, 1e300, true},
      {"4mirrored.psd", {0, 0, 99, 39}, -1, false},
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
