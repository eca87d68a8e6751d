#include "pictor/raster.h"

#include <QFile>

#include <stdexcept>

using MagickCore::Quantum;

namespace pictor {

namespace {

// An 8-bit value as a quantum of whatever depth the library was built with.
Quantum fromByte(std::uint8_t v) { return static_cast<Quantum>(v * (QuantumRange / 255)); }

}  // namespace

void RasterCache::reset(const std::string& path) {
  path_ = path;
  decoded_ = false;
  images_.clear();
}

const Magick::Image& RasterCache::image(int index) {
  if (!decoded_) {
    decoded_ = true;
    QFile file(QString::fromStdString(path_));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path_);
    const QByteArray bytes = file.readAll();
    Magick::Blob blob(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    Magick::ReadOptions options;
    options.quiet(true);
    Magick::readImages(&images_, blob, options);
  }
  if (index < 0 || static_cast<std::size_t>(index) >= images_.size()) {
    throw std::runtime_error("no layer image " + std::to_string(index) + " in " + path_);
  }
  return images_[static_cast<std::size_t>(index)];
}

Magick::Image makeCanvas(int width, int height) {
  Magick::Image canvas(Magick::Geometry(static_cast<std::size_t>(width), static_cast<std::size_t>(height)),
                       Magick::Color(QuantumRange, QuantumRange, QuantumRange, QuantumRange));
  canvas.matte(true);
  return canvas;
}

std::vector<std::uint8_t> layerAlpha(const Psd::Layer& layer, int opacity) {
  const std::size_t n = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
  std::vector<std::uint8_t> alpha(n, 255);
  for (const Psd::Channel& ch : layer.channels) {
    if (ch.id != -1) continue;
    if (ch.data.size() < n) throw std::runtime_error("transparency data too short");
    std::copy(ch.data.begin(), ch.data.begin() + static_cast<std::ptrdiff_t>(n), alpha.begin());
    break;
  }
  for (std::uint8_t& a : alpha) a = static_cast<std::uint8_t>(a * opacity / 255);
  return alpha;
}

Magick::Image withAlpha(const Magick::Image& layerImage, const std::vector<std::uint8_t>& alpha) {
  Magick::Image layer = layerImage;
  layer.modifyImage();
  layer.matte(true);
  const std::size_t w = layer.columns();
  const std::size_t h = layer.rows();
  if (alpha.size() < w * h) throw std::runtime_error("layer image larger than its layer");
  Magick::PixelPacket* px = layer.getPixels(0, 0, w, h);
  for (std::size_t i = 0; i < w * h; ++i) {
    px[i].opacity = static_cast<Magick::Quantum>(QuantumRange - fromByte(alpha[i]));
  }
  layer.syncPixels();
  return layer;
}

std::string encodePng32(Magick::Image& canvas) {
  canvas.depth(8);
  canvas.magick("PNG32");
  Magick::Blob blob;
  canvas.write(&blob);
  return std::string(static_cast<const char*>(blob.data()), blob.length());
}

}  // namespace pictor
