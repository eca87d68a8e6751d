#include "pictor/psd/channel.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "pictor/psd/document.h"

namespace Psd {

namespace {

// The largest side a PSD layer can have; larger sizes come from damage.
constexpr std::int64_t kMaxSide = 300000;
// How far each method can expand its input at most (zlib's limit is near
// 1032 : 1), so a damaged size cannot make a huge buffer out of few bytes.
constexpr std::int64_t kMaxPackBitsRatio = 64;
constexpr std::int64_t kMaxZipRatio = 1100;

void decodePackBitsRow(const std::uint8_t* in, std::int64_t inLength, std::uint8_t* out,
                       std::int64_t outLength) {
  std::int64_t i = 0;
  std::int64_t o = 0;
  while (i < inLength) {
    const std::uint8_t n = in[i++];
    if (n < 128) {
      const std::int64_t count = std::min<std::int64_t>({n + 1, inLength - i, outLength - o});
      if (count > 0) std::memcpy(out + o, in + i, static_cast<std::size_t>(count));
      i += n + 1;
      o += std::max<std::int64_t>(count, 0);
    } else if (n > 128) {
      if (i >= inLength) break;
      const std::int64_t count = std::min<std::int64_t>(257 - n, outLength - o);
      if (count > 0) std::memset(out + o, in[i], static_cast<std::size_t>(count));
      ++i;
      o += std::max<std::int64_t>(count, 0);
    }
  }
}

int decodePackBits(Channel& ch, Reader& data, std::int32_t height, std::int64_t rowBytes) {
  if (!data.has(2LL * height)) return kDamagedLayerRecord;
  std::vector<std::uint16_t> counts(static_cast<std::size_t>(height));
  std::int64_t sum = 0;
  for (auto& c : counts) sum += (c = data.u16());
  if (!data.has(sum) || ch.size > kMaxPackBitsRatio * sum) return kDamagedLayerRecord;
  ch.data.assign(static_cast<std::size_t>(ch.size), 0);
  const std::uint8_t* in = data.here();
  for (std::int32_t row = 0; row < height; ++row) {
    decodePackBitsRow(in, counts[static_cast<std::size_t>(row)], ch.data.data() + row * rowBytes, rowBytes);
    in += counts[static_cast<std::size_t>(row)];
  }
  return kLoaded;
}

// Inflates what the stream gives; a damaged stream keeps what came out.
int inflateInto(Channel& ch, Reader& data) {
  if (ch.size > kMaxZipRatio * data.remaining() + 1024) return kDamagedLayerRecord;
  ch.data.assign(static_cast<std::size_t>(ch.size), 0);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return kLoaded;
  zs.next_in = const_cast<Bytef*>(data.here());
  zs.avail_in = static_cast<uInt>(data.remaining());
  zs.next_out = ch.data.data();
  zs.avail_out = static_cast<uInt>(ch.data.size());
  inflate(&zs, Z_FINISH);
  inflateEnd(&zs);
  return kLoaded;
}

void undoPrediction(Channel& ch, std::int32_t width, int depth) {
  std::uint8_t* p = ch.data.data();
  const std::int64_t size = ch.size;
  if (width <= 0) return;
  if (depth == 16) {
    const std::int64_t rowBytes = 2LL * width;
    for (std::int64_t row = 0; row + rowBytes <= size; row += rowBytes) {
      for (std::int64_t i = row + 2; i < row + rowBytes; i += 2) {
        const unsigned sum = ((p[i] << 8) | p[i + 1]) + ((p[i - 2] << 8) | p[i - 1]);
        p[i] = static_cast<std::uint8_t>(sum >> 8);
        p[i + 1] = static_cast<std::uint8_t>(sum);
      }
    }
    return;
  }
  for (std::int64_t run = 0; run < size; run += width) {
    const std::int64_t end = std::min<std::int64_t>(run + width, size);
    for (std::int64_t i = run + 1; i < end; ++i) p[i] = static_cast<std::uint8_t>(p[i] + p[i - 1]);
  }
}

}  // namespace

int decodeChannel(Channel& ch, std::uint16_t compression, Reader& data, std::int32_t width,
                  std::int32_t height, int depth) {
  if (compression > 3) return kUnsupportedCompression;
  if (width > kMaxSide || height > kMaxSide || depth <= 0 || depth > 32) return kDamagedLayerRecord;
  const std::int64_t rowBytes = (static_cast<std::int64_t>(width) * depth + 7) / 8;
  const std::int64_t size = rowBytes * height;
  if (size > std::numeric_limits<std::int32_t>::max()) return kDamagedLayerRecord;
  ch.size = static_cast<std::int32_t>(size);
  switch (compression) {
    case 0:
      if (!data.has(size)) return kDamagedLayerRecord;
      ch.data.assign(data.here(), data.here() + size);
      return kLoaded;
    case 1:
      return decodePackBits(ch, data, height, rowBytes);
    default: {
      const int rc = inflateInto(ch, data);
      if (rc == kLoaded && compression == 3) undoPrediction(ch, width, depth);
      return rc;
    }
  }
}

int Layer::readChannels(Reader& r, int depth) {
  for (Channel& ch : channels) {
    // The stored length covers the compression field; each channel is read
    // through exactly its bytes, so a damaged one cannot shift the next.
    Reader data = r.sub(std::max<std::int32_t>(ch.length, 2));
    const std::uint16_t compression = data.u16();
    if (compression > 3) return kUnsupportedCompression;
    std::int64_t w = width;
    std::int64_t h = height;
    // A mask channel has its mask's size; a mask whose rectangle is empty
    // (fill layers store all four values 0) has no samples, and its channel
    // often holds nothing but the compression field.
    const Rect* mask = ch.id == -2 ? &maskRect : ch.id == -3 ? &realMaskRect : nullptr;
    if (mask) {
      w = mask->width();
      h = mask->height();
    }
    if (w <= 0 || h <= 0) continue;
    if (w > kMaxSide || h > kMaxSide) return kDamagedLayerRecord;
    const int rc = decodeChannel(ch, compression, data, static_cast<std::int32_t>(w),
                                 static_cast<std::int32_t>(h), depth);
    if (rc != kLoaded) return rc;
  }
  return kLoaded;
}

}  // namespace Psd
