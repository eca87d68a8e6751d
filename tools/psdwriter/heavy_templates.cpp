#include "tools/psdwriter/heavy_templates.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace psdwriter {

Bytes zip_of_zeros(std::int64_t count) {
  z_stream zs{};
  deflateInit(&zs, Z_BEST_COMPRESSION);
  const Bytes zeros(1 << 20, 0);
  Bytes out;
  Bytes piece(1 << 16);
  int flush = Z_NO_FLUSH;
  do {
    if (zs.avail_in == 0 && count > 0) {
      const std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(zeros.size()));
      zs.next_in = const_cast<Bytef*>(zeros.data());
      zs.avail_in = static_cast<uInt>(n);
      count -= n;
    }
    flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
    zs.next_out = piece.data();
    zs.avail_out = static_cast<uInt>(piece.size());
    deflate(&zs, flush);
    out.insert(out.end(), piece.data(), piece.data() + (piece.size() - zs.avail_out));
  } while (flush != Z_FINISH || zs.avail_out == 0);
  deflateEnd(&zs);
  return out;
}

Document upside_down_layer(std::int32_t top, std::uint32_t canvasSide) {
  Document doc;
  doc.width = doc.height = canvasSide;
  doc.compositeImage = false;
  Layer layer = solid_layer("upside down", 0, 0, 4, 4, 255, 0, 0);
  layer.top = top;
  layer.bottom = 0;
  layer.right = top;
  doc.layers.push_back(std::move(layer));
  return doc;
}

Document many_small_layers(int count) {
  Document doc;
  doc.width = 1920;
  doc.height = 1080;
  doc.compositeImage = false;
  for (int i = 0; i < count; ++i) {
    Layer layer = solid_layer("dot " + std::to_string(i), i * 4 % 1920, i * 4 / 1920 * 4 % 1080, 4, 4,
                              static_cast<std::uint8_t>(i), 128, 255);
    for (Channel& ch : layer.channels) ch.compression = 0;
    doc.layers.push_back(std::move(layer));
  }
  return doc;
}

Document nested_groups(int depth) {
  Document doc;
  doc.width = 64;
  doc.height = 64;
  doc.compositeImage = false;
  doc.layers.reserve(static_cast<std::size_t>(depth) * 2 + 1);
  for (int i = 0; i < depth; ++i) doc.layers.push_back(boundingDivider());
  doc.layers.push_back(solid_layer("inside", 8, 8, 4, 4, 0, 0, 255));
  for (int i = depth - 1; i >= 0; --i) doc.layers.push_back(group_folder("group " + std::to_string(i)));
  return doc;
}

Document big_zip_layer(std::int32_t side, std::uint32_t canvasSide) {
  Document doc;
  doc.width = doc.height = canvasSide;
  doc.compositeImage = false;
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
