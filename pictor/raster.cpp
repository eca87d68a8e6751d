/*
 * Turns a layer's stored channels into interleaved 8-bit RGBA and blends that onto an ImageMagick
 * canvas, which is then encoded as a PNG held in a string. The pixels are made once per layer and
 * kept by the layer's address, so the cache must be cleared before layers of another document are
 * drawn. Drawing and clearing both clip to the canvas first, then work directly on its rows. Layer
 * pixels store alpha (255 is opaque), while the canvas stores opacity the other way round (0 is
 * opaque), so the blend converts in both directions.
 */
#include "pictor/raster.h"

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

const LayerPixels& RasterCache::pixels(const Psd::Layer& layer) {
  // The map is searched and filled without a lock, so calls must not overlap.
  const auto found = made_.find(&layer);
  if (found != made_.end()) return found->second;
  // The pixels are made before the entry is inserted, so a throw leaves nothing behind. Map nodes
  // do not move, so references handed out earlier survive later insertions.
  return made_.emplace(&layer, layer_pixels(layer)).first->second;
}

Magick::Image make_canvas(int width, int height) {
  // The fourth value is opacity, so the full range means fully transparent.
  Magick::Image canvas(Magick::Geometry(static_cast<std::size_t>(width), static_cast<std::size_t>(height)),
                       Magick::Color(QuantumRange, QuantumRange, QuantumRange, QuantumRange));
  canvas.matte(true);
  return canvas;
}

namespace {

// The samples of one channel of a layer, row after row, as 8-bit values:
// 8-bit ones as they stand, 16-bit ones (big-endian) rounded to the
// nearest, 1-bit ones 0 or 255 (bit set: 255, or 0 with `invertBits`).
class Samples {
 public:
  // Keeps a reference to the channel's bytes, so the channel must outlive this object.
  Samples(const Psd::Channel& channel, int width, int height, int depth, bool invertBits)
      : data_(channel.data), width_(width), depth_(depth), invert_(invertBits) {
    // Rows are padded to whole bytes: 10 one-bit samples take (10 + 7) / 8 = 2 bytes.
    rowBytes_ = (static_cast<std::size_t>(width) * static_cast<std::size_t>(depth) + 7) / 8;
    // sample() reads without bounds checks and relies on this test; surplus bytes are ignored.
    if (data_.size() < rowBytes_ * static_cast<std::size_t>(height)) {
      throw std::runtime_error("channel " + std::to_string(channel.id) + " holds less than the layer");
    }
  }

  // Writes the samples to every `stride`-th byte of `out`.
  void copy_to(std::uint8_t* out, std::size_t stride, int height) const {
    const std::uint8_t* row = data_.data();
    for (int y = 0; y < height; ++y, row += rowBytes_) {
      for (int x = 0; x < width_; ++x, out += stride) *out = sample(row, x);
    }
  }

 private:
  std::uint8_t sample(const std::uint8_t* row, int x) const {
    if (depth_ == 8) return row[x];
    if (depth_ == 16) {
      const unsigned v = static_cast<unsigned>(row[2 * x] << 8 | row[2 * x + 1]);
      // Adding half the divisor rounds to the nearest: 128 gives 65407 / 65535 = 0, 129 gives
      // 65662 / 65535 = 1.
      return static_cast<std::uint8_t>((v * 255 + 32767) / 65535);
    }
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    const bool set = (row[x / 8] >> (7 - x % 8) & 1) != 0;
    return set != invert_ ? 255 : 0;
  }

  const std::vector<std::uint8_t>& data_;
  int width_;
  int depth_;
  bool invert_;
  std::size_t rowBytes_ = 0;
};

int drawable_depth(const Psd::Layer& layer) {
  // A layer without a document counts as 8-bit.
  const int depth = layer.document ? layer.document->depth : 8;
  if (depth > 16) throw std::runtime_error("layers of " + std::to_string(depth) + "-bit documents are not drawn");
  if (depth != 1 && depth != 8 && depth != 16) {
    throw std::runtime_error("layers of " + std::to_string(depth) + "-bit samples are not drawn");
  }
  return depth;
}

std::size_t pixel_count(const Psd::Layer& layer) {
  // Tested before the casts, which would turn a negative side into a huge size. Zero sides are
  // refused too.
  if (layer.width <= 0 || layer.height <= 0) throw std::runtime_error("the layer's rectangle is inverted");
  return static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
}

const Psd::Channel* find_channel(const Psd::Layer& layer, std::int16_t id) {
  for (const Psd::Channel& ch : layer.channels) {
    if (ch.id == id) return &ch;
  }
  return nullptr;
}

// The bounding box of the pixels whose transparency is not 0.
Area ink_of(const LayerPixels& p) {
  // Starts inside out, so the first visible pixel sets all four sides.
  Area ink{p.width, p.height, 0, 0};
  const std::uint8_t* a = p.rgba.data() + 3;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x, a += 4) {
      if (*a == 0) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x + 1);
      ink.top = std::min(ink.top, y);
      ink.bottom = y + 1;
    }
  }
  // With no visible pixel the inside-out start value is replaced by the plain empty area.
  return ink.empty() ? Area{} : ink;
}

}  // namespace

LayerPixels layer_pixels(const Psd::Layer& layer) {
  const std::size_t n = pixel_count(layer);
  const int depth = drawable_depth(layer);
  LayerPixels out;
  out.width = layer.width;
  out.height = layer.height;
  out.rgba.assign(n * 4, 0);
  const bool bitmap = layer.document && layer.document->colorMode == 0;
  for (std::int16_t id = 0; id < 3; ++id) {
    // a bitmap document's one channel is grey, and its set bits are black
    const Psd::Channel* ch = find_channel(layer, bitmap ? 0 : id);
    if (ch) Samples(*ch, layer.width, layer.height, depth, bitmap).copy_to(out.rgba.data() + id, 4, layer.height);
  }
  const Psd::Channel* alpha = find_channel(layer, -1);
  if (alpha) {
    Samples(*alpha, layer.width, layer.height, depth, false).copy_to(out.rgba.data() + 3, 4, layer.height);
  } else {
    for (std::size_t i = 0; i < n; ++i) out.rgba[i * 4 + 3] = 255;
  }
  // Has to come after the transparency is filled in, since it reads only that byte.
  out.ink = ink_of(out);
  return out;
}

Area Area::joined(const Area& a) const {
  // An empty area is skipped so that its zero coordinates do not stretch the result to the origin.
  if (a.empty()) return *this;
  if (empty()) return a;
  return {std::min(left, a.left), std::min(top, a.top), std::max(right, a.right), std::max(bottom, a.bottom)};
}

Area Area::within(const Area& a) const {
  const Area cut{std::max(left, a.left), std::max(top, a.top), std::min(right, a.right), std::min(bottom, a.bottom)};
  return cut.empty() ? Area{} : cut;
}

Area area_at(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  // The sums are made in 64 bits and cut afterwards: x = 2000000000 with width 500 gives both
  // sides 1073741824, an empty area.
  auto cut = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); };
  return {cut(x), cut(y), cut(x + width), cut(y + height)};
}

Area whole_canvas(const Magick::Image& canvas) {
  return {0, 0, static_cast<int>(canvas.columns()), static_cast<int>(canvas.rows())};
}

void clear_canvas(Magick::Image& canvas, const Area& area) {
  const Area cut = area.within(whole_canvas(canvas));
  if (cut.empty()) return;
  // Magick++ images share their data when copied; this gives the canvas its own before the pixels
  // are written.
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

void composite_over(Magick::Image& canvas, const LayerPixels& layer, int x, int y, int opacity, const Area& area) {
  // Clipping to the layer's own area keeps the source offsets below within its pixels.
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
    // A layer at x = -5 is cut at x0 = 0, so reading starts at its column 5.
    const std::uint8_t* src =
        layer.rgba.data() +
        (static_cast<std::size_t>(row - y) * static_cast<std::size_t>(layer.width) + static_cast<std::size_t>(x0 - x)) *
            4;
    Magick::PixelPacket* dst = px + static_cast<std::size_t>(row - y0) * stride;
    for (std::size_t i = 0; i < w; ++i, src += 4, ++dst) {
      // Opacity is expected in 0 to 255: alpha 200 at opacity 128 gives 25600 / 255 = 100.
      const auto a = static_cast<std::uint8_t>(src[3] * opacity / 255);
      // Also keeps outA above 0 for the divisions below.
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
      // Source over destination with unmultiplied colours: sa 0.2 on da 0.5 gives outA 0.6, take
      // 1/3 and keep 2/3. On a transparent pixel keep is 0, so the canvas's white does not tint
      // the layer's edges.
      const float outA = sa + da * (1 - sa);
      const float keep = da * (1 - sa) / outA;
      const float take = sa / outA;
      auto mix = [&](std::uint8_t s8, Quantum d) {
        // The cast truncates, so the added half rounds to the nearest.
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
  // The length is passed because PNG data contains zero bytes.
  return std::string(static_cast<const char*>(blob.data()), blob.length());
}

std::string encode_png32_without_time(Magick::Image& canvas) {
  // The setting stays on the canvas, so later encodings of it leave the chunk out as well.
  canvas.defineValue("png", "exclude-chunk", "tIME");
  return encode_png32(canvas);
}

}  // namespace pictor
