#include "pictor/psd/channel.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "pictor/psd/document.h"
#include "platform/work_pool.h"

namespace Psd {

namespace {

// The largest side a PSD layer can have; larger sizes come from damage.
constexpr std::int64_t kMaxSide = 300000;
// How far each method can expand its input at most (zlib's limit is near
// 1032 : 1), so a damaged size cannot make a huge buffer out of few bytes.
constexpr std::int64_t kMaxPackBitsRatio = 64;
constexpr std::int64_t kMaxZipRatio = 1100;

void decode_pack_bits_row(const std::uint8_t* in, std::int64_t inLength, std::uint8_t* out, std::int64_t outLength) {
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

// The row byte counts of a PackBits channel and the rows after them.
struct PackBitsRows {
  std::vector<std::uint16_t> counts;
  std::int64_t sum = 0;
};

bool read_row_counts(Reader& data, std::int32_t height, PackBitsRows& rows) {
  if (!data.has(2LL * height)) return false;
  rows.counts.resize(static_cast<std::size_t>(height));
  for (auto& c : rows.counts) rows.sum += (c = data.u16());
  return data.has(rows.sum);
}

void decode_pack_bits(Channel& ch, Reader data, std::int32_t height, std::int64_t rowBytes) {
  PackBitsRows rows;
  read_row_counts(data, height, rows);
  const std::uint8_t* in = data.here();
  for (std::int32_t row = 0; row < height; ++row) {
    const std::uint16_t count = rows.counts[static_cast<std::size_t>(row)];
    decode_pack_bits_row(in, count, ch.data.data() + row * rowBytes, rowBytes);
    in += count;
  }
}

// Inflates what the stream gives; a damaged stream keeps what came out.
void inflate_into(Channel& ch, const Reader& data) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return;
  zs.next_in = const_cast<Bytef*>(data.here());
  zs.avail_in = static_cast<uInt>(data.remaining());
  zs.next_out = ch.data.data();
  zs.avail_out = static_cast<uInt>(ch.data.size());
  inflate(&zs, Z_FINISH);
  inflateEnd(&zs);
}

void undo_prediction(Channel& ch, std::int32_t width, int depth) {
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

int check_channel(std::uint16_t compression, const Reader& data, std::int32_t width, std::int32_t height, int depth,
                  std::int64_t& size) {
  size = -1;
  if (compression > 3) return kUnsupportedCompression;
  if (width > kMaxSide || height > kMaxSide || depth <= 0 || depth > 32) return kDamagedLayerRecord;
  const std::int64_t rowBytes = (static_cast<std::int64_t>(width) * depth + 7) / 8;
  if (rowBytes * height > std::numeric_limits<std::int32_t>::max()) return kDamagedLayerRecord;
  size = rowBytes * height;
  Reader rest = data;
  PackBitsRows rows;
  switch (compression) {
    case 0: return rest.has(size) ? kLoaded : kDamagedLayerRecord;
    case 1:
      return read_row_counts(rest, height, rows) && size <= kMaxPackBitsRatio * rows.sum ? kLoaded
                                                                                         : kDamagedLayerRecord;
    default: return size <= kMaxZipRatio * rest.remaining() + 1024 ? kLoaded : kDamagedLayerRecord;
  }
}

int prepare_channel(Channel& ch, std::uint16_t compression, const Reader& data, std::int32_t width, std::int32_t height,
                    int depth) {
  std::int64_t size = -1;
  const int rc = check_channel(compression, data, width, height, depth, size);
  if (size >= 0) ch.size = static_cast<std::int32_t>(size);
  if (rc != kLoaded) return rc;
  // What a short PackBits row or a damaged stream leaves unwritten stays 0.
  ch.data.assign(static_cast<std::size_t>(size), 0);
  return kLoaded;
}

void fill_channel(Channel& ch, std::uint16_t compression, const Reader& data, std::int32_t width, std::int32_t height,
                  int depth) {
  const std::int64_t rowBytes = (static_cast<std::int64_t>(width) * depth + 7) / 8;
  switch (compression) {
    case 0: std::memcpy(ch.data.data(), data.here(), ch.data.size()); return;
    case 1: decode_pack_bits(ch, data, height, rowBytes); return;
    default:
      inflate_into(ch, data);
      if (compression == 3) undo_prediction(ch, width, depth);
      return;
  }
}

int decodeChannel(Channel& ch, std::uint16_t compression, Reader& data, std::int32_t width, std::int32_t height,
                  int depth) {
  const int rc = prepare_channel(ch, compression, data, width, height, depth);
  if (rc == kLoaded) fill_channel(ch, compression, data, width, height, depth);
  return rc;
}

namespace {

// The columns and rows of a channel's samples: a mask channel has its
// mask's size; a mask whose rectangle is empty (fill layers store all four
// values 0) has no samples, and its channel often holds nothing but the
// compression field.
void channel_extent(const Layer& layer, const Channel& ch, std::int64_t& w, std::int64_t& h) {
  w = layer.width;
  h = layer.height;
  const Rect* mask = ch.id == -2 ? &layer.maskRect : ch.id == -3 ? &layer.realMaskRect : nullptr;
  if (mask) {
    w = mask->width();
    h = mask->height();
  }
}

}  // namespace

std::int64_t Layer::decoded_size(const Channel& ch, int depth) const {
  std::int64_t w = 0;
  std::int64_t h = 0;
  channel_extent(*this, ch, w, h);
  if (w <= 0 || h <= 0 || depth <= 0) return 0;
  // sides and depths beyond any the reader takes are cut, so no sum of
  // these can overflow
  w = std::min(w, kMaxSide);
  h = std::min(h, kMaxSide);
  return (w * std::min(depth, 32) + 7) / 8 * h;
}

int Layer::find_channels(Reader& r, int depth, const ChannelFilter& decodes, std::vector<ChannelWork>& work) {
  for (Channel& ch : channels) {
    // The stored length covers the compression field; each channel is read
    // through exactly its bytes, so a damaged one cannot shift the next.
    Reader data = r.sub(std::max<std::int32_t>(ch.length, 2));
    const std::uint16_t compression = data.u16();
    if (compression > 3) return kUnsupportedCompression;
    std::int64_t w = 0;
    std::int64_t h = 0;
    channel_extent(*this, ch, w, h);
    // A group's own records are never drawn: editors store a rectangle for
    // them whose channels often hold nothing but the compression field, so
    // their data is neither checked nor decoded.
    if (isDivider || w <= 0 || h <= 0) continue;
    if (w > kMaxSide || h > kMaxSide) return kDamagedLayerRecord;
    const bool wanted = !decodes || decodes(ch.id);
    work.push_back({&ch, compression, data, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), depth, wanted});
  }
  return kLoaded;
}

int ChannelWork::prepare() {
  std::int64_t size = 0;
  if (!wanted) return check_channel(compression, data, width, height, depth, size);
  return prepare_channel(*channel, compression, data, width, height, depth);
}

void ChannelWork::fill() {
  if (wanted) fill_channel(*channel, compression, data, width, height, depth);
}

namespace {

// Work of this many decoded bytes or more is spread over threads; less is
// done sooner than threads start.
constexpr std::int64_t kThreadedBytes = 1 << 20;

}  // namespace

int decode_all(std::vector<ChannelWork>& work, int threads) {
  // Every buffer is checked and made here, in order, on this thread: the
  // first failure ends the decode as it would end one channel after the
  // other, and the threads only fill buffers that exist.
  int rc = kLoaded;
  std::size_t prepared = 0;
  for (; prepared < work.size() && rc == kLoaded; ++prepared) rc = work[prepared].prepare();
  if (rc != kLoaded) --prepared;  // the failed one keeps its size, undecoded
  std::int64_t total = 0;
  for (std::size_t i = 0; i < prepared; ++i) total += work[i].wanted ? work[i].channel->size : 0;
  if (total < kThreadedBytes) threads = 1;
  // The largest first, so that no thread is left with a big one at the end.
  std::vector<std::size_t> order(prepared);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return work[a].channel->size > work[b].channel->size; });
  platform::for_each_index(static_cast<int>(order.size()), threads,
                           [&](int i) { work[order[static_cast<std::size_t>(i)]].fill(); });
  return rc;
}

int read_channel_data(const std::vector<Layer*>& layers, Reader& r, int depth, const ChannelFilter& decodes,
                      int threads) {
  std::vector<ChannelWork> work;
  int found = kLoaded;
  std::exception_ptr cutShort;
  try {
    for (Layer* layer : layers) {
      found = layer->find_channels(r, depth, decodes, work);
      if (found != kLoaded) break;
    }
  } catch (const ReadError&) {
    cutShort = std::current_exception();
  }
  const int decoded = decode_all(work, threads);
  if (decoded != kLoaded) return decoded;
  if (cutShort) std::rethrow_exception(cutShort);
  return found;
}

int Layer::readChannels(Reader& r, int depth) { return read_channel_data({this}, r, depth, nullptr, 1); }

}  // namespace Psd
