#include "tools/psdwriter/heavy_templates.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace psdwriter {

namespace {

// What deflating `n` zero bytes with `flush` adds to the stream.
Bytes deflate_zeros(z_stream& zs, const Bytes& zeros, std::int64_t n, int flush) {
  Bytes out;
  Bytes piece(1 << 16);
  zs.next_in = const_cast<Bytef*>(zeros.data());
  zs.avail_in = static_cast<uInt>(n);
  do {
    zs.next_out = piece.data();
    zs.avail_out = static_cast<uInt>(piece.size());
    deflate(&zs, flush);
    out.insert(out.end(), piece.data(), piece.data() + (piece.size() - zs.avail_out));
  } while (zs.avail_out == 0);
  return out;
}

// A canvas whose file ends after the layer section.
Document without_composite(std::uint32_t width, std::uint32_t height) {
  Document doc;
  doc.width = width;
  doc.height = height;
  doc.compositeImage = false;
  return doc;
}

}  // namespace

Bytes zip_of_zeros(std::int64_t count) {
  constexpr std::int64_t kPiece = 1 << 22;
  const Bytes zeros(static_cast<std::size_t>(std::min(count, kPiece)), 0);
  z_stream zs{};
  deflateInit(&zs, Z_BEST_COMPRESSION);
  // A full flush leaves the stream on a byte boundary with its history
  // cleared, so every whole piece after the first deflates to the same
  // bytes: they are deflated once and repeated.
  const std::int64_t whole = count / kPiece;
  Bytes out = whole > 0 ? deflate_zeros(zs, zeros, kPiece, Z_FULL_FLUSH) : Bytes();
  if (whole > 1) {
    const Bytes same = deflate_zeros(zs, zeros, kPiece, Z_FULL_FLUSH);
    out.reserve(out.size() + same.size() * static_cast<std::size_t>(whole));
    for (std::int64_t i = 1; i < whole; ++i) out.insert(out.end(), same.begin(), same.end());
  }
  const Bytes last = deflate_zeros(zs, zeros, count % kPiece, Z_FINISH);
  out.insert(out.end(), last.begin(), last.end());
  deflateEnd(&zs);
  // The checksum at the end covers every byte, those repeated included:
  // for n zero bytes its sums are 1 and n (modulo 65521).
  const std::uint32_t adler = static_cast<std::uint32_t>(count % 65521) << 16 | 1;
  for (int i = 0; i < 4; ++i)
    out[out.size() - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(adler >> (24 - 8 * i));
  return out;
}

Document upside_down_layer(std::int32_t top, std::uint32_t canvasSide) {
  Document doc = without_composite(canvasSide, canvasSide);
  Layer layer = solid_layer("upside down", 0, 0, 4, 4, 255, 0, 0);
  layer.top = top;
  layer.bottom = 0;
  layer.right = top;
  doc.layers.push_back(std::move(layer));
  return doc;
}

Document many_small_layers(int count) {
  Document doc = without_composite(1920, 1080);
  for (int i = 0; i < count; ++i) {
    Layer layer = solid_layer("dot " + std::to_string(i), i * 4 % 1920, i * 4 / 1920 * 4 % 1080, 4, 4,
                              static_cast<std::uint8_t>(i), 128, 255);
    for (Channel& ch : layer.channels) ch.compression = 0;
    doc.layers.push_back(std::move(layer));
  }
  return doc;
}

Document nested_groups(int depth) {
  Document doc = without_composite(64, 64);
  doc.layers.reserve(static_cast<std::size_t>(depth) * 2 + 1);
  for (int i = 0; i < depth; ++i) doc.layers.push_back(bounding_divider());
  doc.layers.push_back(solid_layer("inside", 8, 8, 4, 4, 0, 0, 255));
  for (int i = depth - 1; i >= 0; --i) doc.layers.push_back(group_folder("group " + std::to_string(i)));
  return doc;
}

Document big_zip_layer(std::int32_t side, std::uint32_t canvasSide) {
  Document doc = without_composite(canvasSide, canvasSide);
  Layer layer;
  layer.right = layer.bottom = side;
  layer.name = "big";
  layer.unicodeName = latin1(layer.name);
  const Bytes stream = zip_of_zeros(static_cast<std::int64_t>(side) * side);
  for (const std::int16_t id : {-1, 0, 1, 2}) layer.channels.push_back({id, 2, {}, stream});
  doc.layers.push_back(std::move(layer));
  return doc;
}

}  // namespace psdwriter
