#pragma once
// Animated GIF fixtures made with Magick++: a canvas colour as the first
// frame, then one square per further frame, each at its own place.

#include <Magick++.h>

#include <QByteArray>

#include <string>
#include <vector>

namespace testsupport {

struct GifFrame {
  size_t delay = 10;  // hundredths of a second
  int width = 48;     // the first frame is the canvas
  int height = 24;
  int x = 0;  // place of a later frame on the canvas
  int y = 0;
  std::string colour = "green";
};

// The GIF file's bytes. Frames are reduced to a few colours before they are
// written: the GIF coder's own reduction is slow with 16-bit quanta.
inline QByteArray gif_animation(const std::vector<GifFrame>& frames, int canvasWidth = 48, int canvasHeight = 24) {
  std::vector<Magick::Image> images;
  for (const GifFrame& f : frames) {
    Magick::Image image(Magick::Geometry(static_cast<size_t>(f.width), static_cast<size_t>(f.height)),
                        Magick::Color(f.colour));
    image.page(Magick::Geometry(static_cast<size_t>(canvasWidth), static_cast<size_t>(canvasHeight), f.x, f.y));
    image.animationDelay(f.delay);
    image.gifDisposeMethod(Magick::NoneDispose);
    image.quantizeColors(16);
    image.quantizeDither(false);
    image.quantize();
    image.magick("GIF");
    images.push_back(image);
  }
  Magick::Blob blob;
  Magick::writeImages(images.begin(), images.end(), &blob, true);
  return QByteArray(static_cast<const char*>(blob.data()), static_cast<int>(blob.length()));
}

}  // namespace testsupport
