#include "pictor/psd/animation.h"

namespace Psd {

std::vector<Frame> animationFrames(std::uint16_t, const std::vector<std::uint8_t>&) { return {}; }

}  // namespace Psd
