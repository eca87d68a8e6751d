// KX-Pictor makes the frames of a template on every core: whatever the
// number of threads, every frame holds the same bytes (those of the frames
// made one after the other on one canvas before), and the console and the
// state file keep their lines in frame order.

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/entangle.h"
#include "platform/shortpath.h"
#include "tests/pictor/png_chunks.h"
#include "tests/pictor/program_helpers.h"
#include "tests/support/test_support.h"
#include "tools/psdwriter/psd_blocks.h"

using pictortest::font_file;
using testsupport::read_file;
using testsupport::write_file;

namespace {

constexpr int kFrames = 10;

// A pixel layer whose channels are patterns of their own (so that each
// place on the canvas shows which layer lies there), transparency varied.
psdwriter::Layer pattern_layer(const std::string& name, int left, int top, int w, int h, int seed) {
  psdwriter::Layer layer = psdwriter::solid_layer(name, left, top, w, h, 0, 0, 0);
  for (std::size_t c = 0; c < layer.channels.size(); ++c) {
    auto& ch = layer.channels[c];
    ch.compression = static_cast<std::uint16_t>((seed + c) % 3 + 1);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int v = c == 0 ? (x + y) % 5 * 60 + 15 : (x * (seed + 3) + y * (static_cast<int>(c) + seed)) % 256;
        ch.samples[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(v);
      }
    }
  }
  return layer;
}

// States of one layer over the frames: moved by (dx, dy) per frame, at an
// opacity per frame, hidden in the frames `hidden` names.
void animate(psdwriter::Layer& layer, int dx, int dy, const std::vector<double>& opacity,
             const std::vector<int>& hidden = {}) {
  std::vector<psdwriter::LayerState> states;
  for (int f = 0; f < kFrames; ++f) {
    // frames 6 and 7 are the same frame
    const int step = f == 7 ? 6 : f;
    psdwriter::LayerState s;
    s.frames = {f + 1};
    s.dx = dx * step;
    s.dy = dy * step;
    s.opacityPercent = opacity.empty() ? 100 : opacity[static_cast<std::size_t>(step) % opacity.size()];
    s.enabled = std::find(hidden.begin(), hidden.end(), step) == hidden.end();
    states.push_back(s);
  }
  layer.blocks.push_back(psdwriter::frame_state_block(states));
}

psdwriter::Document pixel_template() {
  psdwriter::Document doc;
  doc.width = 96;
  doc.height = 54;
  std::vector<psdwriter::FrameEntry> frames;
  for (int f = 0; f < kFrames; ++f) frames.push_back({f + 1, 5});
  doc.resources = {psdwriter::animation_resource(frames)};
  psdwriter::Layer back = pattern_layer("back", 0, 0, 96, 54, 1);
  animate(back, 0, 0, {});
  psdwriter::Layer box = pattern_layer("box", -10, 4, 16, 12, 2);
  animate(box, 9, 2, {});
  psdwriter::Layer fade = pattern_layer("fade", 30, 30, 40, 10, 3);
  animate(fade, 0, 0, {100, 90, 75, 50, 30, 10, 0});
  psdwriter::Layer blink = pattern_layer("blink", 60, 2, 20, 20, 4);
  animate(blink, -1, 1, {}, {2, 5});
  psdwriter::Layer still = pattern_layer("still", 80, 40, 10, 10, 5);
  doc.layers = {back, box, fade, blink, still};
  return doc;
}

// The same with type layers: one filled from a field, one moving over the
// box's way, one drawn from its stored pixels.
psdwriter::Document text_template() {
  psdwriter::Document doc = pixel_template();
  auto type = [](const std::string& name, const std::u16string& text, int left, int top) {
    psdwriter::Layer layer = psdwriter::solid_layer(name, left, top, 40, 16, 0, 0, 255);
    psdwriter::TypeLayer layout;
    layout.text = text;
    layout.fonts = {u"DejaVuSans"};
    layout.runs[0].fontSize = 11;
    layout.runs[0].fill = std::vector<double>{1, 0.9, 0.2, 0.1};
    layout.transform[4] = left;
    layout.transform[5] = top;
    layout.box = std::vector<double>{0, 0, 39, 15};
    layer.blocks.push_back(psdwriter::type_layer_block(layout));
    return layer;
  };
  psdwriter::Layer title = type("title", u"{TITLE}", 4, 34);
  psdwriter::Layer moving = type("moving", u"Go", 10, 8);
  animate(moving, 6, 1, {100, 80});
  doc.layers.insert(doc.layers.begin() + 2, title);
  doc.layers.push_back(moving);
  doc.layers.push_back(type("plain", u"Plain", 50, 20));
  return doc;
}

struct Rendered {
  QByteArray console;
  QStringList state;
  std::vector<std::vector<pngtest::Chunk>> frames;
  std::vector<std::string> chunkTypes;  // of each frame, the time chunk among them
  QStringList pixelDigests;             // of each frame's decoded pixels
};

class KxPictorThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    overlay = dir.filePath("overlay");
    templates = dir.filePath("templates");
    system = dir.filePath("sys");
    for (const QString& d : {overlay, templates + "/t", system}) ASSERT_TRUE(QDir().mkpath(d));
    const QString dejavu = font_file("DejaVu Sans");
    ASSERT_TRUE(dejavu.endsWith("DejaVuSans.ttf")) << dejavu.toStdString();
    ASSERT_TRUE(
        write_file(system + "/fonts-dic.ini", "\xEF\xBB\xBF;system fonts\r\nDejaVuSans=" + dejavu.toUtf8() + "\r\n"));
    const QString options =
        "/a /f:. /t:" + platform::ShortPath(templates + "/") + " /o:" + platform::ShortPath(system + "/");
    ASSERT_TRUE(write_file(overlay + "/pictor.bin",
                           QByteArray::fromStdString(entangle::scramble_bytes(options.toStdString()))));
    ASSERT_TRUE(write_file(overlay + "/tv_descr.ini", "[DATA]\r\nTemplate = t\r\nTITLE = Evening\r\n"));
  }
  void TearDown() override { qunsetenv("KX_THREADS"); }

  Rendered render(const psdwriter::Document& doc, const char* threads, int frames = kFrames) {
    EXPECT_TRUE(psdwriter::write_psd_file(doc, QFile::encodeName(templates + "/t/anim.psd").toStdString()));
    for (const QString& f : QDir(overlay).entryList({"*.png"})) QFile::remove(overlay + "/" + f);
    qputenv("KX_THREADS", threads);
    const auto r = testsupport::run_program("KX-Pictor", {"/c", "pictor.bin"}, overlay);
    EXPECT_EQ(r.exitCode, 0) << threads;
    Rendered out;
    out.console = r.out;
    out.state = pictortest::state_lines(overlay + "/pictor.end.state");
    for (int f = 0; f < frames; ++f) {
      const QString path = overlay + QString("/anim.%1.png").arg(f, 4, 10, QChar('0'));
      out.frames.push_back(pngtest::timeless_chunks(read_file(path).toStdString()));
      out.chunkTypes.push_back(pngtest::chunkTypes(read_file(path).toStdString()));
      const QImage image = QImage(path).convertToFormat(QImage::Format_RGBA8888);
      QCryptographicHash digest(QCryptographicHash::Md5);
      for (int y = 0; y < image.height(); ++y) {
        digest.addData(QByteArrayView(image.constScanLine(y), image.width() * 4));
      }
      out.pixelDigests << QString::fromLatin1(digest.result().toHex().left(12));
    }
    return out;
  }

  void expect_same(const Rendered& one, const Rendered& many) {
    EXPECT_EQ(one.console, many.console);
    EXPECT_EQ(one.state, many.state);
    ASSERT_EQ(one.frames.size(), many.frames.size());
    for (std::size_t f = 0; f < one.frames.size(); ++f) {
      EXPECT_FALSE(one.frames[f].empty()) << f;
      EXPECT_TRUE(one.frames[f] == many.frames[f]) << "frame " << f;
      EXPECT_EQ(one.chunkTypes[f], many.chunkTypes[f]) << "frame " << f;
    }
  }

  QTemporaryDir dir;
  QString overlay, templates, system;
};

}  // namespace

TEST_F(KxPictorThreads, PixelFramesAreTheSameOnOneThreadAndOnMany) {
  const Rendered one = render(pixel_template(), "1");
  const Rendered many = render(pixel_template(), "8");
  expect_same(one, many);
  // The pixels the frames held when each was composited whole on one
  // canvas and written before the next was begun.
  const QStringList before = {"0f4ede080491", "9d15e41ce38b", "8fa2e6881471", "1662db8fdfd0", "0bd873bea331",
                              "9ed9bb690fed", "d25bca7b00f5", "d25bca7b00f5", "c6e894212b22", "158b2f4707fa"};
  EXPECT_EQ(many.pixelDigests, before) << many.pixelDigests.join(", ").toStdString();
  // frames 6 and 7 show the same; the console names the frames in order
  EXPECT_TRUE(many.frames[6] == many.frames[7]);
  int at = 0;
  for (int f = 0; f < kFrames; ++f) {
    const int next = many.console.indexOf("\nFrame: " + QByteArray::number(f), at);
    EXPECT_GT(next, at) << f;
    at = next;
  }
}

TEST_F(KxPictorThreads, TextFramesAreTheSameOnOneThreadAndOnMany) {
  const Rendered one = render(text_template(), "1");
  for (const char* threads : {"3", "8"}) expect_same(one, render(text_template(), threads));
}

TEST_F(KxPictorThreads, TheTimeChunkIsInEveryFrameButAFirstOneWithNothingDrawn) {
  // As the library writes a canvas changed since it was made (and the
  // frames after the first were always cleared first).
  psdwriter::Document doc;
  doc.width = 32;
  doc.height = 16;
  doc.resources = {psdwriter::animation_resource({{1, 5}, {2, 5}, {3, 5}})};
  psdwriter::Layer late = pattern_layer("late", 2, 2, 8, 8, 1);
  std::vector<psdwriter::LayerState> states(3);
  for (int f = 0; f < 3; ++f) {
    states[static_cast<std::size_t>(f)].frames = {f + 1};
    states[static_cast<std::size_t>(f)].enabled = f == 2;
  }
  late.blocks.push_back(psdwriter::frame_state_block(states));
  doc.layers = {late};
  const std::string plain = "IHDR gAMA cHRM bKGD IDAT tEXt tEXt IEND";
  const std::string timed = "IHDR gAMA cHRM bKGD tIME IDAT tEXt tEXt IEND";
  for (const char* threads : {"1", "8"}) {
    const Rendered r = render(doc, threads, 3);
    EXPECT_EQ(r.chunkTypes, (std::vector<std::string>{plain, timed, timed})) << threads;
  }
}
