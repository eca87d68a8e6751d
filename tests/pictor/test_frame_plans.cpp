// Frames composited from their plans: a canvas that showed another frame is
// drawn again only where the frames differ, and must then show exactly what
// a clear canvas drawn whole shows, down to the PNG bytes.

#include <Magick++.h>

#include <ctime>
#include <random>

#include <gtest/gtest.h>

#include "pictor/frame_plan.h"
#include "pictor/frame_writer.h"
#include "pictor/png_time.h"
#include "tests/pictor/png_chunks.h"
#include "tests/pictor/random_text.h"

using pictor::FramePlan;
using pictor::LayerDraw;

namespace {

pictor::LayerPixels pixels(int w, int h, std::mt19937& gen) {
  pictor::LayerPixels p;
  p.width = w;
  p.height = h;
  p.rgba.resize(static_cast<std::size_t>(w * h * 4));
  for (std::size_t i = 0; i < p.rgba.size(); ++i) {
    // alpha 0, 255 and in between, colours at random
    p.rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? (i / 4 % 3 == 0   ? 0
                                                        : i / 4 % 3 == 1 ? 255
                                                                         : gen() % 256)
                                                     : gen() % 256);
  }
  return p;
}

std::vector<std::uint16_t> samples(Magick::Image& canvas) {
  std::vector<std::uint16_t> out(canvas.columns() * canvas.rows() * 4);
  canvas.write(0, 0, canvas.columns(), canvas.rows(), "RGBA", Magick::ShortPixel, out.data());
  return out;
}

}  // namespace

TEST(FramePlans, ChangedAreaCoversWhatMovedWhereItWasAndWhereItIs) {
  std::mt19937 gen(3);
  const pictor::LayerPixels a = pixels(10, 5, gen);
  const pictor::Area whole{0, 0, 100, 50};
  const FramePlan before{{&a, nullptr, 10, 10, 255}, {}, {&a, nullptr, 80, 40, 255}};
  FramePlan moved = before;
  moved[0].x = 30;
  FramePlan faded = before;
  faded[2].opacity = 100;  // and cut at the canvas's edge
  EXPECT_TRUE(pictor::changed_area(before, before, whole).empty());
  EXPECT_EQ(pictor::changed_area(before, moved, whole), (pictor::Area{10, 10, 40, 15}));
  EXPECT_EQ(pictor::changed_area(before, faded, whole), (pictor::Area{80, 40, 90, 45}));
  EXPECT_EQ(pictor::changed_area(before, FramePlan(2), whole), whole);
}

TEST(FramePlans, ACanvasDrawnAgainWhereFramesDifferShowsTheWholeFrame) {
  Magick::InitializeMagick(nullptr);
  std::mt19937 gen(5);
  const int w = 64, h = 40;
  const pictor::LayerPixels back = pixels(w, h, gen);
  const pictor::LayerPixels box = pixels(12, 9, gen);
  const pictor::LayerPixels wide = pixels(90, 6, gen);
  const pictor::TextImage label = pictortest::random_text(14, 7, gen);
  // Frames as templates make them: a still background, a box that moves
  // (also off the canvas), a fading strip, text that moves under and over
  // the box, still text the box passes, layers that come and go, a frame
  // repeated.
  std::vector<FramePlan> frames;
  for (int f = 0; f < 12; ++f) {
    FramePlan p(6);
    p[5] = {nullptr, &label, 25, 12, 255};
    if (f % 5 != 4) p[0] = {&back, nullptr, 0, 0, 255};
    p[1] = {&box, nullptr, -6 + f * 7, f % 3 * 5, 255};
    if (f % 4 != 1) p[2] = {&wide, nullptr, -10, 30, 255 - f / 3 * 40};
    p[3] = {nullptr, &label, 20 + (f / 2) * 3, 8 + f % 2, 255};
    if (f >= 6) p[4] = {&box, nullptr, 30, 5 + (f - 6) * 2, f == 8 ? 128 : 255};
    frames.push_back(p);
    if (f == 7) frames.push_back(p);
  }
  // Canvases through the frames in order and out of order (as a pool of
  // canvases meets them), each drawn again only where needed: one checked
  // sample for sample, one encoded after each frame (the encoder rounds the
  // canvas it writes to 8 bits) and checked byte for byte, each against a
  // clear canvas drawn whole.
  std::vector<std::size_t> shuffled(frames.size());
  for (std::size_t i = 0; i < shuffled.size(); ++i) shuffled[i] = i;
  std::shuffle(shuffled.begin(), shuffled.end(), gen);
  for (const bool inOrder : {true, false}) {
    Magick::Image kept = pictor::make_canvas(w, h);
    Magick::Image written = pictor::make_canvas(w, h);
    FramePlan shown(6);
    for (std::size_t k = 0; k < frames.size(); ++k) {
      const FramePlan& plan = frames[inOrder ? k : shuffled[k]];
      pictor::draw_frame(kept, plan, &shown);
      pictor::draw_frame(written, plan, &shown);
      shown = plan;
      Magick::Image fresh = pictor::make_canvas(w, h);
      pictor::draw_frame(fresh, plan, nullptr);
      ASSERT_EQ(samples(kept), samples(fresh)) << inOrder << " frame " << k;
      ASSERT_EQ(pngtest::timeless_chunks(pictor::encode_png32(written)),
                pngtest::timeless_chunks(pictor::encode_png32(fresh)))
          << inOrder << " frame " << k;
    }
  }
}

TEST(FramePlans, TheTimeChunkIsWrittenWhereAndAsTheLibraryWritesIt) {
  Magick::InitializeMagick(nullptr);
  Magick::Image canvas = pictor::make_canvas(30, 20);
  pictor::clear_canvas(canvas, {2, 2, 9, 9});  // a changed image gets a time chunk
  Magick::Image copy = canvas;
  copy.modifyImage();
  const std::string library = pictor::encode_png32(canvas);
  const std::string untimed = pictor::encode_png32_without_time(copy);
  std::vector<pngtest::Chunk> chunks = pngtest::timeless_chunks(library);
  EXPECT_TRUE(pngtest::timeless_chunks(untimed) == chunks);
  EXPECT_EQ(untimed.find("tIME"), std::string::npos);
  // The library's time, written again by us: the same file but for the
  // "date:" texts, which hold the time of writing too.
  const std::size_t at = library.find("tIME");
  ASSERT_NE(at, std::string::npos);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(library[at + 4 + i]); };
  std::tm utc{};
  utc.tm_year = (byte(0) << 8 | byte(1)) - 1900;
  utc.tm_mon = byte(2) - 1;
  utc.tm_mday = byte(3);
  utc.tm_hour = byte(4);
  utc.tm_min = byte(5);
  utc.tm_sec = byte(6);
  const std::string ours = pictor::with_time_chunk(untimed, timegm(&utc));
  auto withoutDates = [](const std::string& png) {
    std::string out = png.substr(0, png.find("tEXtdate:") - 4);
    return out;
  };
  EXPECT_EQ(withoutDates(ours), withoutDates(library));
  EXPECT_EQ(pictor::with_time_chunk("not a png", 0), "not a png");
}

TEST(FramePlans, FrameThreadsTakeNoMoreCanvasesThanTheirBudget) {
  // A 1000 x 1000 canvas takes 8 MB: the budget decides how many threads
  // draw, one always does, and 1 GiB is the most in any case.
  Magick::InitializeMagick(nullptr);
  constexpr std::int64_t kCanvas = 8'000'000;
  struct Case {
    int threads;
    std::int64_t budget;
    int made;
  };
  const Case cases[] = {
      {8, 3 * kCanvas, 3},   {8, 3 * kCanvas - 1, 2},
      {8, kCanvas / 2, 1},   {8, 0, 1},
      {2, 100 * kCanvas, 2}, {200, std::int64_t{1} << 40, static_cast<int>((std::int64_t{1} << 30) / kCanvas)},
  };
  for (const Case& c : cases) {
    const pictor::FrameWriter writer(
        c.threads, 1000, 1000, [](const QString&, const std::string&) {}, c.budget);
    EXPECT_EQ(writer.threads(), c.made) << c.threads << " " << c.budget;
  }
}
