// The frame encoder writes the image library's PNG bytes, chunk for chunk
// and byte for byte, for every kind of canvas a render draws; for what it
// does not know how to write it gives nothing, and the library writes.

#include <Magick++.h>

#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "pictor/png_encoder.h"
#include "pictor/raster.h"
#include "pictor/text_layer.h"
#include "tests/pictor/png_chunks.h"
#include "tests/pictor/random_text.h"

using MagickCore::Quantum;

namespace {

// Layer pixels with transparent, opaque and partly transparent pixels in
// rows of their own and runs of flat colour, so every row filter wins
// somewhere.
pictor::LayerPixels layer(int w, int h, std::mt19937& gen) {
  pictor::LayerPixels p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4))};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = &p.rgba[static_cast<std::size_t>((y * w + x) * 4)];
      // Rows go in bands of seven, and every third band is flat: rows 0 to 6, 21 to 27 and so on.
      // In a flat band a channel keeps the value 40 * c + y along the whole row, cut to a byte:
      // channel 2 in row 189 is 269, stored as 13. Elsewhere it is a ramp with a little noise.
      const bool flat = (y / 7) % 3 == 0;
      for (int c = 0; c < 3; ++c)
        px[c] = static_cast<std::uint8_t>(flat ? 40 * c + y : (x * (c + 1) + gen() % 9) % 256);
      // Alpha goes by row in groups of five: the first row is clear, the second opaque, and the
      // other three random from pixel to pixel.
      px[3] = static_cast<std::uint8_t>(y % 5 == 0 ? 0 : y % 5 == 1 ? 255 : gen() % 256);
    }
  }
  return p;
}

// Any 16-bit values, transparency included, straight into the canvas.
void noise(Magick::Image& canvas, std::mt19937& gen) {
  // Images share their pixels by reference count; this gives the canvas pixels of its own before
  // they are written through a raw pointer.
  canvas.modifyImage();
  MagickCore::PixelPacket* p = canvas.getPixels(0, 0, canvas.columns(), canvas.rows());
  for (std::size_t i = 0; i < canvas.columns() * canvas.rows(); ++i) {
    p[i].red = static_cast<Quantum>(gen() % 65536);
    p[i].green = static_cast<Quantum>(gen() % 65536);
    p[i].blue = static_cast<Quantum>(gen() % 65536);
    p[i].opacity = static_cast<Quantum>(gen() % 65536);
  }
  // Hands the changed pixels back to the image's pixel cache; writing through the pointer alone
  // does not promise that.
  canvas.syncPixels();
}

TEST(PngEncoder, WritesTheLibrarysBytesForEveryKindOfCanvas) {
  Magick::InitializeMagick(nullptr);
  // The fixed seed makes the same pictures on every run. The cases draw from one generator in
  // turn, so a case added or moved changes the pixels of those after it.
  std::mt19937 gen(7);
  const struct {
    const char* name;
    int width, height;
    std::function<void(Magick::Image&)> draw;
  } cases[] = {
      {"a clear frame", 320, 200, [](Magick::Image&) {}},
      {"layers over a cleared area", 640, 360,
       [&](Magick::Image& c) {
         pictor::clear_canvas(c, pictor::Area{10, 10, 600, 300});
         pictor::composite_over(c, layer(300, 200, gen), 20, 30, 255, pictor::Area{0, 0, 640, 360});
         pictor::composite_over(c, layer(500, 120, gen), 100, 200, 128, pictor::Area{0, 0, 640, 360});
       }},
      {"text over a layer", 400, 300,
       [&](Magick::Image& c) {
         pictor::composite_over(c, layer(400, 300, gen), 0, 0, 255, pictor::Area{0, 0, 400, 300});
         pictor::composite_text(c, pictortest::random_text(200, 80, gen), 50, 60);
       }},
      {"16-bit noise", 257, 131, [&](Magick::Image& c) { noise(c, gen); }},
      {"one column", 1, 6000, [&](Magick::Image& c) { noise(c, gen); }},
      {"one row", 6000, 1, [&](Magick::Image& c) { noise(c, gen); }},
      {"a large frame", 1920, 1080,
       [&](Magick::Image& c) {
         pictor::composite_over(c, layer(1500, 900, gen), 200, 100, 200, pictor::Area{0, 0, 1920, 1080});
       }},
  };
  for (const auto& c : cases) {
    Magick::Image canvas = pictor::make_canvas(c.width, c.height);
    c.draw(canvas);
    // The encoder gets a copy with pixels of its own, so nothing it does to them can reach the
    // canvas the library writes from.
    Magick::Image copy = canvas;
    copy.modifyImage();
    const std::optional<std::string> ours = pictor::encode_canvas_png32(copy);
    ASSERT_TRUE(ours.has_value()) << c.name;
    const std::string library = pictor::encode_png32_without_time(canvas);
    // Comparing the chunk types first names the chunk that differs. The byte comparison below is a
    // plain true or false, which keeps a failure from printing two whole files.
    EXPECT_EQ(pngtest::chunkTypes(*ours), pngtest::chunkTypes(library)) << c.name;
    EXPECT_TRUE(*ours == library) << c.name;
  }
  EXPECT_TRUE(pictor::canvas_encoder_agrees());
}

// Each case departs from a plain canvas in one respect. With a filter byte for each row, 40 x 40
// pixels are 40 * 161 = 6440 bytes, while 200 x 100 are 100 * 801 = 80100, so size is not what
// turns the other three away.
TEST(PngEncoder, LeavesToTheLibraryWhatOnlyItWrites) {
  Magick::InitializeMagick(nullptr);
  const struct {
    const char* name;
    int width, height;
    std::function<void(Magick::Image&)> change;
  } cases[] = {
      {"too few pixels for the full window", 40, 40, [](Magick::Image&) {}},
      {"a comment", 200, 100, [](Magick::Image& c) { c.comment("made by hand"); }},
      {"a profile", 200, 100,
       [](Magick::Image& c) { c.profile("8bim", Magick::Blob("\x38\x42\x49\x4d\x04\x04\x00\x00", 8)); }},
      {"another background", 200, 100, [](Magick::Image& c) { c.backgroundColor(Magick::Color("black")); }},
  };
  for (const auto& c : cases) {
    Magick::Image canvas = pictor::make_canvas(c.width, c.height);
    c.change(canvas);
    EXPECT_FALSE(pictor::encode_canvas_png32(canvas).has_value()) << c.name;
  }
}

}  // namespace
