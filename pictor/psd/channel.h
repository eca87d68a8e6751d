#pragma once
// Channel image data: raw, PackBits, ZIP and ZIP with prediction.

#include <cstdint>
#include <vector>

#include "pictor/psd/layer.h"
#include "pictor/psd/reader.h"

namespace Psd {

// Decodes one channel's data (after its compression field) into `channel`,
// width x height samples of `depth` bits, row after row. `data` holds
// exactly the channel's stored bytes. 0, 1003 when the data cannot hold the
// channel, or 1004 for an unknown compression.
int decodeChannel(Channel& channel, std::uint16_t compression, Reader& data, std::int32_t width, std::int32_t height,
                  int depth);

// The checks of decodeChannel alone: 0, 1003 or 1004, and the decoded size
// (-1 when the checks end before it is known).
int check_channel(std::uint16_t compression, const Reader& data, std::int32_t width, std::int32_t height, int depth,
                  std::int64_t& size);

// The two steps of decodeChannel: the checks and the channel's buffer (its
// size set, its bytes 0), then the decode into that buffer, which cannot
// fail and touches nothing but the channel.
int prepare_channel(Channel& channel, std::uint16_t compression, const Reader& data, std::int32_t width,
                    std::int32_t height, int depth);
void fill_channel(Channel& channel, std::uint16_t compression, const Reader& data, std::int32_t width,
                  std::int32_t height, int depth);

// Decodes the found channels on up to `threads` threads, each into its own
// buffer. The result is that of decoding them one after the other: the
// first failure in their order is returned and the channels from it on are
// left undecoded.
int decode_all(std::vector<ChannelWork>& work, int threads);

// The channel data of the layers, in their order: found one after the
// other, then decoded on up to `threads` threads (those `decodes` leaves
// out are only checked). 0, 1003 or 1004; a ReadError when the data ends
// early, after the channels before that point are decoded.
int read_channel_data(const std::vector<Layer*>& layers, Reader& r, int depth, const ChannelFilter& decodes,
                      int threads);

}  // namespace Psd
