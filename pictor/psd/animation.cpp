/*
 * Takes the frame list out of an animation resource: markers at fixed offsets are checked first,
 * then the descriptor behind them is parsed and each usable element of its "FrIn" list becomes a
 * Frame, in stored order.
 */
#include "pictor/psd/animation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pictor/psd/descriptor.h"

namespace Psd {

namespace {

bool holds_at(const std::vector<std::uint8_t>& data, std::size_t at, const char* marker) {
  return data.size() >= at + 4 && std::memcmp(data.data() + at, marker, 4) == 0;
}

}  // namespace

std::vector<Frame> animation_frames(std::uint16_t resourceId, const std::vector<std::uint8_t>& data) {
  if (resourceId < 4000 || resourceId > 4003) return {};
  if (!holds_at(data, 0, "mani") || !holds_at(data, 4, "IRFR") || !holds_at(data, 16, "AnDs")) return {};
  std::vector<Frame> frames;
  try {
    Reader r(data);
    r.seek(28);
    const DescObject descriptor(r);
    const DescList* list = descriptor.list("FrIn");
    if (!list) return {};
    for (std::size_t i = 0; i < list->size(); ++i) {
      const DescObject* element = list->get<DescObject>(i);
      const std::optional<std::int32_t> id = element ? element->long_value("FrID") : std::nullopt;
      if (!id) continue;
      // Multiplied in 64 bits, so a large stored delay is cut to INT32_MAX instead of overflowing.
      // 7 becomes 70; a missing or negative delay becomes 0.
      const std::int64_t delay = 10LL * element->long_value("FrDl").value_or(0);
      frames.push_back({*id, static_cast<std::int32_t>(std::clamp<std::int64_t>(delay, 0, INT32_MAX))});
    }
  } catch (const ReadError&) {
    return {};
  }
  return frames;
}

}  // namespace Psd
