#include "pictor/raster.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "pictor/psd/document.h"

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
  masked_.clear();
}

const LayerPixels& RasterCache::masked(int index, const Psd::Layer& layer, int opacity) {
  Masked& slot = masked_[index];
  if (slot.opacity != opacity) {
    slot.opacity = -1;
    slot.pixels = withAlpha(image(index), layerAlpha(layer, opacity));
    slot.opacity = opacity;
  }
  return slot.pixels;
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
  const int depth = layer.document ? layer.document->depth : 8;
  if (depth > 16) throw std::runtime_error("layers of " + std::to_string(depth) + "-bit documents are not drawn");
  const std::size_t sampleBytes = depth == 16 ? 2 : 1;
  std::vector<std::uint8_t> alpha(n, 255);
  for (const Psd::Channel& ch : layer.channels) {
    if (ch.id != -1) continue;
    if (ch.data.size() < n * sampleBytes) throw std::runtime_error("transparency data too short");
    if (sampleBytes == 1) {
      std::copy(ch.data.begin(), ch.data.begin() + static_cast<std::ptrdiff_t>(n), alpha.begin());
    } else {
      // 16-bit samples, big-endian, rounded to the nearest 8-bit value
      for (std::size_t i = 0; i < n; ++i) {
        const unsigned v = static_cast<unsigned>(ch.data[2 * i] << 8 | ch.data[2 * i + 1]);
        alpha[i] = static_cast<std::uint8_t>((v * 255 + 32767) / 65535);
      }
    }
    break;
  }
  for (std::uint8_t& a : alpha) a = static_cast<std::uint8_t>(a * opacity / 255);
  return alpha;
}

void clearCanvas(Magick::Image& canvas) {
  canvas.modifyImage();
  const std::size_t n = canvas.columns() * canvas.rows();
  Magick::PixelPacket* px = canvas.getPixels(0, 0, canvas.columns(), canvas.rows());
  for (std::size_t i = 0; i < n; ++i) px[i].red = px[i].green = px[i].blue = px[i].opacity = QuantumRange;
  canvas.syncPixels();
}

LayerPixels withAlpha(const Magick::Image& layerImage, const std::vector<std::uint8_t>& alpha) {
  LayerPixels out;
  out.width = static_cast<int>(layerImage.columns());
  out.height = static_cast<int>(layerImage.rows());
  const std::size_t n = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
  if (alpha.size() < n) throw std::runtime_error("layer image larger than its layer");
  out.rgba.resize(n * 4);
  Magick::Image source = layerImage;  // a shared handle; write() is not const
  source.write(0, 0, source.columns(), source.rows(), "RGBA", Magick::CharPixel, out.rgba.data());
  for (std::size_t i = 0; i < n; ++i) out.rgba[i * 4 + 3] = alpha[i];
  return out;
}

void compositeOver(Magick::Image& canvas, const LayerPixels& layer, int x, int y) {
  const int cw = static_cast<int>(canvas.columns());
  const int ch = static_cast<int>(canvas.rows());
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + layer.width, cw), y1 = std::min(y + layer.height, ch);
  if (x0 >= x1 || y0 >= y1) return;
  canvas.modifyImage();
  const std::size_t w = static_cast<std::size_t>(x1 - x0);
  Magick::PixelPacket* px = canvas.getPixels(x0, y0, w, static_cast<std::size_t>(y1 - y0));
  constexpr float kQ = QuantumRange;
  for (int row = y0; row < y1; ++row) {
    const std::uint8_t* src =
        layer.rgba.data() + (static_cast<std::size_t>(row - y) * static_cast<std::size_t>(layer.width) +
                             static_cast<std::size_t>(x0 - x)) * 4;
    Magick::PixelPacket* dst = px + static_cast<std::size_t>(row - y0) * w;
    for (std::size_t i = 0; i < w; ++i, src += 4, ++dst) {
      const std::uint8_t a = src[3];
      if (a == 0) continue;
      if (a == 255) {
        dst->red = fromByte(src[0]);
        dst->green = fromByte(src[1]);
        dst->blue = fromByte(src[2]);
        dst->opacity = 0;
        continue;
      }
      const float sa = a / 255.0f;
      const float da = (kQ - dst->opacity) / kQ;
      const float outA = sa + da * (1 - sa);
      const float keep = da * (1 - sa) / outA;
      const float take = sa / outA;
      auto mix = [&](std::uint8_t s8, Quantum d) {
        return static_cast<Quantum>(fromByte(s8) * take + d * keep + 0.5f);
      };
      dst->red = mix(src[0], dst->red);
      dst->green = mix(src[1], dst->green);
      dst->blue = mix(src[2], dst->blue);
      dst->opacity = static_cast<Quantum>(kQ - outA * kQ + 0.5f);
    }
  }
  canvas.syncPixels();
}

std::string encodePng32(Magick::Image& canvas) {
  canvas.depth(8);
  canvas.magick("PNG32");
  Magick::Blob blob;
  canvas.write(&blob);
  return std::string(static_cast<const char*>(blob.data()), blob.length());
}

}  // namespace pictor
