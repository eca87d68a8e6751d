// text-check on a folder of templates whose type layers store the pixels
// KX-Pictor draws for their text: where they lie, where they were moved,
// a font that cannot be read, a file that is no PSD.

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include "tests/pictor/text_fixture.h"

using namespace texttest;

namespace {

// A layer over the whole frame with its pixels, moved by (dx, dy).
psdwriter::Layer frame_layer(const std::string& name, const QImage& frame, int dx, int dy) {
  const QImage img = frame.convertToFormat(QImage::Format_ARGB32);
  psdwriter::Layer layer = psdwriter::solid_layer(name, dx, dy, img.width(), img.height(), 0, 0, 0, 0);
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      const std::size_t at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width()) + static_cast<std::size_t>(x);
      layer.channels[0].samples[at] = static_cast<std::uint8_t>(c.alpha());
      layer.channels[1].samples[at] = static_cast<std::uint8_t>(c.red());
      layer.channels[2].samples[at] = static_cast<std::uint8_t>(c.green());
      layer.channels[3].samples[at] = static_cast<std::uint8_t>(c.blue());
    }
  }
  return layer;
}

class TextCheck : public KxPictorText {
 protected:
  // "Hello World" point text in DejaVu Sans, and the frame KX-Pictor draws
  // of it (through a field for its last word).
  void SetUp() override {
    KxPictorText::SetUp();
    auto doc = document(240, 80);
    doc.layers.push_back(type_layer("t", 0, 0, 10, 10, point_type_layer(u"Hello {W}", 20, 50)));
    write_template("hello.psd", doc);
    write_options();
    write_descriptor("W=World\r\n");
    run();
    frame = QImage(at("hello.0000.png"));
    ASSERT_FALSE(frame.isNull());
    checked = dir.filePath("checked");
    ASSERT_TRUE(QDir().mkpath(checked));
  }

  // A template of one type layer of the text, its pixels as given, over a
  // pixel layer that is not text.
  void write_checked(const QString& file, const std::string& fontName, int dx, int dy) {
    auto doc = document(240, 80);
    doc.layers.push_back(psdwriter::solid_layer("back", 0, 0, 240, 80, 0, 0, 0, 255));
    psdwriter::TypeLayer layout = point_type_layer(u"Hello World", 20, 50);
    layout.fonts = {QString::fromStdString(fontName).toStdU16String()};
    psdwriter::Layer layer = frame_layer("title", frame, dx, dy);
    layer.blocks.push_back(psdwriter::type_layer_block(layout));
    doc.layers.push_back(layer);
    ASSERT_TRUE(psdwriter::write_psd_file(doc, QFile::encodeName(QDir(checked).filePath(file)).toStdString()));
  }

  testsupport::RunResult check() {
    const auto r = testsupport::run_program("text-check", {checked, system}, dir.path(), 60000);
    EXPECT_TRUE(r.finished);
    return r;
  }

  QImage frame;
  QString checked;
};

}  // namespace

TEST_F(TextCheck, ReportsEachTypeLayersDistanceFromItsPixelsAndASummary) {
  ASSERT_TRUE(ink_of(at("hello.0000.png")).any());
  write_checked("a good.psd", "DejaVuSans", 0, 0);
  write_checked("b moved.psd", "DejaVuSans", 5, -3);
  write_checked("c font.psd", "Lost", 0, 0);
  ASSERT_TRUE(write_file(QDir(checked).filePath("fonts-dic.ini"), "\xEF\xBB\xBFLost=lost-font.ttf\r\n"));
  ASSERT_TRUE(write_file(QDir(checked).filePath("d broken.psd"), "8BPS but nothing more"));
  ASSERT_TRUE(write_file(QDir(checked).filePath("notes.txt"), "not a template"));
  const auto r = check();
  EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
  const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 7) << r.out.toStdString();
  EXPECT_TRUE(lines[0].startsWith("a good.psd \"title\": stored ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith(", 0 px off, 100.0 % overlap")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("b moved.psd \"title\": ")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(", 5 px off, ")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith("c font.psd \"title\": not compared: ")) << lines[2].toStdString();
  EXPECT_TRUE(lines[2].contains("UnableToReadFont")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].startsWith("d broken.psd: not read: ")) << lines[3].toStdString();
  EXPECT_EQ(lines[4], "3 type layers in 4 files: 1 within 2 px, 1 further, 1 not compared; 1 file not read");
  EXPECT_TRUE(lines[5].startsWith("overlap: mean ")) << lines[5].toStdString();
  EXPECT_TRUE(lines[5].endsWith("(b moved.psd \"title\")")) << lines[5].toStdString();
  EXPECT_EQ(lines[6], "furthest: b moved.psd \"title\", 5 px off");
  EXPECT_EQ(QDir(checked).entryList(QDir::Files).size(), 6);  // it writes nothing

  // a folder whose layers all compare ends well
  for (const char* name : {"b moved.psd", "c font.psd", "d broken.psd"}) {
    ASSERT_TRUE(QFile::remove(QDir(checked).filePath(name)));
  }
  const auto good = check();
  EXPECT_EQ(good.exitCode, 0);
  EXPECT_TRUE(good.out.contains("1 type layer in 1 file: 1 within 2 px, 0 further, 0 not compared\n"))
      << good.out.toStdString();
}
