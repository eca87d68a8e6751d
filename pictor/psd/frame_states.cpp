/*
 * Turns a layer's "shmd" block into states for the document's frames. read_frame_states finds the
 * "mlst" descriptor and seeds a running state from the layer itself. For each frame it then goes
 * through the "LaSt" list up to the first state that matches and stores a copy. A frame that no
 * state matches gets no entry, so frames are told apart by frameId and not by index.
 */
#include "pictor/psd/frame_states.h"

#include <algorithm>
#include <cmath>

#include "pictor/psd/descriptor.h"
#include "pictor/psd/document.h"

namespace Psd {

namespace {

// The descriptor of the "mlst" item, or nothing.
std::unique_ptr<DescObject> find_layer_states(Reader& r) {
  const std::int32_t count = r.i32();
  for (std::int32_t i = 0; i < count; ++i) {
    if (r.fourcc() != "8BIM") return nullptr;
    const std::string key = r.fourcc();
    r.skip(4);  // copy-on-sheet flag and padding
    // sub() moves r past the whole item, so skipping another key already stands at the next
    // signature; a negative or overlong length throws ReadError.
    Reader item = r.sub(r.i32());
    if (key != "mlst") continue;
    item.skip(4);  // descriptor version
    return std::make_unique<DescObject>(item);
  }
  return nullptr;
}

void applyState(const Layer& layer, LayerFrameState& state, const DescObject& s) {
  if (const DescObject* offset = s.object("Ofst")) {
    // The offset counts from the layer's own position, not from the running one, so applying a
    // state twice does not move it further: left 10 and "Hrzn" -4 give 6 each time.
    if (auto h = offset->long_value("Hrzn"))
      state.x =
          static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{layer.left} + *h, INT32_MIN, INT32_MAX));
    if (auto v = offset->long_value("Vrtc"))
      state.y = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{layer.top} + *v, INT32_MIN, INT32_MAX));
  }
  if (const DescObject* blend = s.object("blendOptions")) {
    if (const DescUnit* opacity = blend->unit("Opct")) {
      // Percent to a byte, rounded: 25 gives 63.75 + 0.5, so 64. Clamping comes before the cast
      // because a double outside the byte's range has no defined conversion.
      state.opacity = static_cast<std::uint8_t>(std::clamp(std::floor(opacity->value * 2.55 + 0.5), 0.0, 255.0));
    }
  }
  if (auto enabled = s.bool_value("enab")) state.visible = *enabled;
}

// A state applies to a frame when it names no frames or names this one.
bool matches(const DescObject& s, std::int32_t frameId) {
  const DescList* frames = s.list("FrLs");
  if (!frames || frames->size() == 0) return true;
  for (std::size_t i = 0; i < frames->size(); ++i) {
    const DescLong* id = frames->get<DescLong>(i);
    if (id && id->value == frameId) return true;
  }
  return false;
}

}  // namespace

std::vector<LayerFrameState> read_frame_states(const Layer& layer, const std::vector<Frame>& frames,
                                               const std::vector<std::uint8_t>& block) {
  Reader r(block);
  const std::unique_ptr<DescObject> descriptor = find_layer_states(r);
  const DescList* states = descriptor ? descriptor->list("LaSt") : nullptr;
  if (!states) return {};
  LayerFrameState running;
  running.x = layer.left;
  running.y = layer.top;
  running.opacity = layer.opacity;
  running.visible = layer.visible;
  std::vector<LayerFrameState> out;
  for (const Frame& frame : frames) {
    for (std::size_t i = 0; i < states->size(); ++i) {
      const DescObject* s = states->get<DescObject>(i);
      if (!s) continue;
      applyState(layer, running, *s);
      if (matches(*s, frame.id)) {
        running.frameId = frame.id;
        out.push_back(running);
        break;
      }
    }
  }
  return out;
}

}  // namespace Psd
