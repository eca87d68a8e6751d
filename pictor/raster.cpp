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
Quantum from_byte(std::uint8_t v) { return static_cast<Quantum>(v * (QuantumRange / 255)); }

}  // namespace

void RasterCache::reset(const std::string& path) {
  path_ = path;
  decoded_ = false;
  images_.clear();
  masked_.clear();
}

const LayerPixels& RasterCache::masked(int index, const Psd::Layer& layer) {
  const auto found = masked_.find(index);
  if (found != masked_.end()) return found->second;
  // A layer that cannot be masked is tried again when it is drawn again.
  LayerPixels pixels = with_alpha(image(index), layer_alpha(layer));
  return masked_.emplace(index, std::move(pixels)).first->second;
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

Magick::Image make_canvas(int width, int height) {
  Magick::Image canvas(Magick::Geometry(static_cast<std::size_t>(width), static_cast<std::size_t>(height)),
                       Magick::Color(QuantumRange, QuantumRange, QuantumRange, QuantumRange));
  canvas.matte(true);
  return canvas;
}

std::vector<std::uint8_t> layer_alpha(const Psd::Layer& layer) {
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
  return alpha;
}

Area Area::joined(const Area& a) const {
  if (a.empty()) return *this;
  if (empty()) return a;
  return {std::min(left, a.left), std::min(top, a.top), std::max(right, a.right), std::max(bottom, a.bottom)};
}

Area Area::within(const Area& a) const {
  const Area cut{std::max(left, a.left), std::max(top, a.top), std::min(right, a.right), std::min(bottom, a.bottom)};
  return cut.empty() ? Area{} : cut;
}

Area area_at(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  auto cut = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); };
  return {cut(x), cut(y), cut(x + width), cut(y + height)};
}

Area whole_canvas(const Magick::Image& canvas) {
  return {0, 0, static_cast<int>(canvas.columns()), static_cast<int>(canvas.rows())};
}

void clear_canvas(Magick::Image& canvas, const Area& area) {
  const Area cut = area.within(whole_canvas(canvas));
  if (cut.empty()) return;
  canvas.modifyImage();
  // Whole rows lie in the canvas's memory as they are: the library hands
  // them over without copying them into a buffer of its own and back.
  const std::size_t stride = canvas.columns();
  Magick::PixelPacket* px = canvas.getPixels(0, cut.top, stride, static_cast<std::size_t>(cut.bottom - cut.top));
  for (int row = cut.top; row < cut.bottom; ++row) {
    Magick::PixelPacket* p = px + static_cast<std::size_t>(row - cut.top) * stride;
    for (int col = cut.left; col < cut.right; ++col) {
      p[col].red = p[col].green = p[col].blue = p[col].opacity = QuantumRange;
    }
  }
  canvas.syncPixels();
}

LayerPixels with_alpha(const Magick::Image& layerImage, const std::vector<std::uint8_t>& alpha) {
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

void composite_over(Magick::Image& canvas, const LayerPixels& layer, int x, int y, int opacity, const Area& area) {
  const Area cut = area_at(x, y, layer.width, layer.height).within(area).within(whole_canvas(canvas));
  if (cut.empty()) return;
  const int x0 = cut.left, y0 = cut.top, x1 = cut.right, y1 = cut.bottom;
  canvas.modifyImage();
  const std::size_t w = static_cast<std::size_t>(x1 - x0);
  // Whole rows, as in clear_canvas.
  const std::size_t stride = canvas.columns();
  Magick::PixelPacket* px = canvas.getPixels(0, y0, stride, static_cast<std::size_t>(y1 - y0)) + x0;
  constexpr float kQ = QuantumRange;
  for (int row = y0; row < y1; ++row) {
    const std::uint8_t* src =
        layer.rgba.data() + (static_cast<std::size_t>(row - y) * static_cast<std::size_t>(layer.width) +
                             static_cast<std::size_t>(x0 - x)) * 4;
    Magick::PixelPacket* dst = px + static_cast<std::size_t>(row - y0) * stride;
    for (std::size_t i = 0; i < w; ++i, src += 4, ++dst) {
      const auto a = static_cast<std::uint8_t>(src[3] * opacity / 255);
      if (a == 0) continue;
      if (a == 255) {
        dst->red = from_byte(src[0]);
        dst->green = from_byte(src[1]);
        dst->blue = from_byte(src[2]);
        dst->opacity = 0;
        continue;
      }
      const float sa = a / 255.0f;
      const float da = (kQ - dst->opacity) / kQ;
      const float outA = sa + da * (1 - sa);
      const float keep = da * (1 - sa) / outA;
      const float take = sa / outA;
      auto mix = [&](std::uint8_t s8, Quantum d) {
        return static_cast<Quantum>(from_byte(s8) * take + d * keep + 0.5f);
      };
      dst->red = mix(src[0], dst->red);
      dst->green = mix(src[1], dst->green);
      dst->blue = mix(src[2], dst->blue);
      dst->opacity = static_cast<Quantum>(kQ - outA * kQ + 0.5f);
    }
  }
  canvas.syncPixels();
}

std::string encode_png32(Magick::Image& canvas) {
  canvas.depth(8);
  canvas.magick("PNG32");
  Magick::Blob blob;
  canvas.write(&blob);
  return std::string(static_cast<const char*>(blob.data()), blob.length());
}

std::string encode_png32_without_time(Magick::Image& canvas) {
  canvas.defineValue("png", "exclude-chunk", "tIME");
  return encode_png32(canvas);
}

}  // namespace pictor
