#pragma once
// Channel image data: raw, PackBits, ZIP and ZIP with prediction.

#include <cstdint>

#include "pictor/psd/layer.h"
#include "pictor/psd/reader.h"

namespace Psd {

// Decodes one channel's data (after its compression field) into `channel`,
// width x height samples of `depth` bits, row after row. `data` holds
// exactly the channel's stored bytes. 0, 1003 when the data cannot hold the
// channel, or 1004 for an unknown compression.
int decodeChannel(Channel& channel, std::uint16_t compression, Reader& data, std::int32_t width,
                  std::int32_t height, int depth);

}  // namespace Psd
