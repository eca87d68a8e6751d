#pragma once
// Pictures for the wizard's tests, made with Magick++: flat or patterned
// PNG (8-bit RGB or RGBA) and JPEG files with known pixels, and damaged
// forms of them.

#include <Magick++.h>

#include <QByteArray>
#include <QColor>

#include <functional>
#include <string>

namespace templates_test {

using PixelFunction = std::function<QColor(int x, int y)>;

inline QByteArray encode_picture(Magick::Image image, const char* format) {
  image.magick(format);
  Magick::Blob blob;
  image.write(&blob);
  return QByteArray(static_cast<const char*>(blob.data()), static_cast<int>(blob.length()));
}

inline Magick::Image picture_of(int width, int height, const PixelFunction& pixel, bool alpha) {
  Magick::Image image(Magick::Geometry(static_cast<size_t>(width), static_cast<size_t>(height)),
                      Magick::Color("black"));
  image.depth(8);
  image.matte(alpha);
  image.modifyImage();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QColor c = pixel(x, y);
      Magick::ColorRGB rgb(c.redF(), c.greenF(), c.blueF());
      if (alpha) rgb.alpha(1.0 - c.alphaF());  // ImageMagick 6 keeps the opacity here
      image.pixelColor(static_cast<size_t>(x), static_cast<size_t>(y), rgb);
    }
  }
  return image;
}

// An 8-bit-per-channel PNG: RGBA when `alpha`, else RGB.
inline QByteArray png_picture(int width, int height, const PixelFunction& pixel, bool alpha = false) {
  return encode_picture(picture_of(width, height, pixel, alpha), alpha ? "PNG32" : "PNG24");
}

inline QByteArray flat_png(int width, int height, QColor colour = QColor(200, 40, 40)) {
  const bool alpha = colour.alpha() != 255;
  Magick::ColorRGB rgb(colour.redF(), colour.greenF(), colour.blueF());
  if (alpha) rgb.alpha(1.0 - colour.alphaF());
  Magick::Image image(Magick::Geometry(static_cast<size_t>(width), static_cast<size_t>(height)), rgb);
  image.depth(8);
  image.matte(alpha);
  return encode_picture(image, alpha ? "PNG32" : "PNG24");
}

// A JPEG at the best quality (flat areas keep their colour).
inline QByteArray jpg_picture(int width, int height, const PixelFunction& pixel) {
  Magick::Image image = picture_of(width, height, pixel, false);
  image.quality(100);
  return encode_picture(image, "JPEG");
}

inline QByteArray flat_jpg(int width, int height, QColor colour = QColor(40, 120, 200)) {
  Magick::Image image(Magick::Geometry(static_cast<size_t>(width), static_cast<size_t>(height)),
                      Magick::ColorRGB(colour.redF(), colour.greenF(), colour.blueF()));
  image.depth(8);
  image.quality(100);
  return encode_picture(image, "JPEG");
}

// The first bytes of a picture only: its header stays, its data is gone.
inline QByteArray truncated(const QByteArray& picture, int keep = 40) { return picture.left(keep); }

}  // namespace templates_test
