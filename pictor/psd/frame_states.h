#pragma once
// Per-frame layer states from a layer's metadata block ("shmd").

#include <cstdint>
#include <vector>

#include "pictor/psd/layer.h"

namespace Psd {

struct Frame;

// The states of `layer` for the document's frames, from an "shmd" block's
// data. Missing items leave the layer without states; damage throws
// ReadError.
std::vector<LayerFrameState> read_frame_states(const Layer& layer, const std::vector<Frame>& frames,
                                               const std::vector<std::uint8_t>& block);

}  // namespace Psd
