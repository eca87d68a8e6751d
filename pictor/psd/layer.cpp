#include "pictor/psd/layer.h"

#include <algorithm>
#include <limits>

#include "pictor/psd/document.h"
#include "pictor/psd/frame_states.h"
#include "platform/cp1252.h"

namespace Psd {

namespace {

// Layer mask flags: the mask was rendered from vector data.
constexpr std::uint8_t kMaskFromVectorData = 8;

Rect read_rect(Reader& r) {
  Rect rect;
  rect.top = r.i32();
  rect.left = r.i32();
  rect.bottom = r.i32();
  rect.right = r.i32();
  return rect;
}

bool is_bounding_name(const std::string& name) { return name == "</Layer group>" || name == "</Layer set>"; }

}  // namespace

InfoBlock InfoBlock::read(Reader& r, bool alignStrictly) {
  InfoBlock block;
  if (!r.peek_equals("8BIM")) return block;
  r.skip(4);
  block.key = r.fourcc();
  block.size = r.i32();
  block.data = r.block(block.size);
  if (alignStrictly) {
    r.align_even();
  } else {
    r.align_even_if_room();
  }
  return block;
}

std::string unicodeToAnsi(const std::vector<std::uint8_t>& blockData) {
  Reader r(blockData);
  if (!r.has(4)) return std::string();
  const std::int64_t count = r.i32();
  // A count beyond the block's data is cut to the units that are there.
  const std::int64_t units = std::clamp<std::int64_t>(count, 0, r.remaining() / 2);
  std::string out;
  out.reserve(static_cast<std::size_t>(units));
  for (std::int64_t i = 0; i < units; ++i) {
    const int code = platform::ansi_code(r.u16());
    out += code < 0 ? '?' : static_cast<char>(code);
  }
  return out;
}

int Layer::read(Reader& r) {
  top = r.i32();
  left = r.i32();
  const std::int64_t bottom = r.i32();
  const std::int64_t right = r.i32();
  // A rectangle upside down or right to left is damage, not an empty
  // layer (and no size can be made of it).
  if (bottom < top || right < left || bottom - top > std::numeric_limits<std::int32_t>::max() ||
      right - left > std::numeric_limits<std::int32_t>::max()) {
    return kDamagedLayerRecord;
  }
  height = static_cast<std::int32_t>(bottom - top);
  width = static_cast<std::int32_t>(right - left);
  const std::uint16_t channelCount = r.u16();
  if (!r.has(6LL * channelCount)) return kDamagedLayerRecord;
  channels.resize(channelCount);
  for (Channel& ch : channels) {
    ch.id = r.i16();
    ch.length = r.i32();
  }
  if (r.fourcc() != "8BIM") return kDamagedLayerRecord;
  blendKey = r.fourcc();
  opacity = r.u8();
  clipping = r.i8() > 0;
  flags = r.u8();
  transparencyProtected = (flags & 1) != 0;
  visible = (flags & 2) == 0;
  r.skip(1);

  const std::int32_t extraLength = r.i32();
  Reader record = r.sub(extraLength);
  const std::int32_t maskLength = record.i32();
  Reader mask = record.sub(maskLength);
  if (!read_mask_data(mask)) return kDamagedLayerRecord;
  record.skip(record.i32());  // blending ranges
  const std::int64_t nameStart = record.pos();
  name = record.bytes(record.u8());
  record.skip((4 - (record.pos() - nameStart) % 4) % 4);

  while (!record.at_end()) {
    InfoBlock block = InfoBlock::read(record, false);
    if (block.key.empty()) return kDamagedLayerRecord;
    apply_block(block);
    infoBlocks.push_back(std::move(block));
  }
  // A divider whose name is the bounding one closes a group also when no
  // block said so; without a "luni" name it leaves the group level as it is.
  if (isDivider && is_bounding_name(name)) boundingDivider = true;
  return kLoaded;
}

bool Layer::read_mask_data(Reader& mask) {
  // The rectangle, default colour and flags; a block of 36 bytes or more
  // then holds the real flags, real background and the real user mask's
  // rectangle; mask parameters (flags bit 4) and padding follow. 20 bytes
  // are the short form, other lengths come from other writers: each part is
  // read when there. In a layer with both a vector mask and a pixel mask the
  // first rectangle and flags are the rendered vector mask's (flags bit 3,
  // "made from vector data") and the real ones the pixel mask's, with flags
  // of their own; otherwise both describe one mask, and a 36-byte block
  // whose real flags differ from its flags is damaged.
  if (mask.size() < 16) return true;
  maskRect = read_rect(mask);
  if (mask.size() < 36) return true;
  mask.skip(1);
  const std::uint8_t maskFlags = mask.u8();
  const std::uint8_t realFlags = mask.u8();
  mask.skip(1);
  const bool fromVectorData = (maskFlags & kMaskFromVectorData) != 0;
  if (mask.size() == 36 && !fromVectorData && realFlags != maskFlags) return false;
  realMaskRect = read_rect(mask);
  return true;
}

void Layer::mark_bounding_divider() {
  isDivider = true;
  if (boundingDivider) return;
  boundingDivider = true;
  if (document) ++document->groupLevel;
}

void Layer::apply_block(const InfoBlock& block) {
  if (block.key == "lsct" || block.key == "lsdk") {
    // Type 0 is an ordinary layer, 1 and 2 a group's folder record, 3 the
    // divider that closes a group from below.
    const std::int32_t type = block.data.size() >= 4 ? Reader(block.data).i32() : -1;
    if (type == 0) {
      isDivider = false;
    } else if (type == 3) {
      mark_bounding_divider();
    } else {
      isDivider = true;
    }
  } else if (block.key == "lnsr") {
    isDivider = block.data.size() >= 4 && std::equal(block.data.begin(), block.data.begin() + 4, "lset");
  } else if (block.key == "luni") {
    name = unicodeToAnsi(block.data);
    if (is_bounding_name(name)) mark_bounding_divider();
  } else if (block.key == "shmd") {
    if (document) frameStates = read_frame_states(*this, document->frames, block.data);
  } else if (block.key == "TySh") {
    text = read_type_layer(block.data);
  }
}

}  // namespace Psd
