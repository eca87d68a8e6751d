#pragma once

#include <cstdint>
#include <vector>

#include "pictor/psd/document.h"

namespace Psd {

// The animation frames of one image resource: only resources 4000 to 4003
// whose data holds "mani", "IRFR" and "AnDs" carry them. A damaged
// descriptor gives no frames; a frame without an id is skipped.
std::vector<Frame> animation_frames(std::uint16_t resourceId, const std::vector<std::uint8_t>& data);

}  // namespace Psd
