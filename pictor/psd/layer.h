#pragma once
// Layer records, their channels and additional-information blocks, and the
// layer groups made from folder records.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pictor/psd/reader.h"
#include "pictor/psd/text.h"

namespace Psd {

class Document;

// One additional-information block: "8BIM", a four-character key, a length
// and the data. An empty key means no block was found at the position.
struct InfoBlock {
  std::string key;
  std::int32_t size = 0;
  std::vector<std::uint8_t> data;

  // Reads one block; without the "8BIM" signature nothing is read and the
  // key stays empty. `alignStrictly` requires the pad byte after odd data.
  static InfoBlock read(Reader& r, bool alignStrictly);
};

struct Channel {
  std::int16_t id = -1;     // 0.. colour, -1 transparency, -2 and -3 masks
  std::int32_t length = 0;  // stored length: compression field and data
  std::int32_t size = 0;    // decoded bytes
  std::vector<std::uint8_t> data;
};

struct LayerFrameState {
  std::int32_t frameId = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t opacity = 255;
  bool visible = true;
};

struct Rect {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::int64_t width() const { return static_cast<std::int64_t>(right) - left; }
  std::int64_t height() const { return static_cast<std::int64_t>(bottom) - top; }
};

// Which channels, by id, have their data decoded; empty: every channel.
using ChannelFilter = std::function<bool(std::int16_t id)>;

// One channel's stored data, found, waiting to be checked and decoded.
// Channels decode independently of each other, each into its own buffer.
struct ChannelWork {
  Channel* channel = nullptr;
  std::uint16_t compression = 0;
  Reader data;  // the bytes after the compression field
  std::int32_t width = 0;
  std::int32_t height = 0;
  int depth = 8;
  bool wanted = true;  // else only checked: its data stays undecoded

  // Checks the stored data against the channel's size and makes its
  // buffer: 0, 1003 or 1004. After 0, fill() decodes into the buffer.
  int prepare();
  void fill();
};

class Layer {
 public:
  explicit Layer(std::int32_t level) : groupLevel(level) {}
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // Reads one record; the reader ends at the record's end. 0 or 1003.
  int read(Reader& r);

  // Reads and decodes the channel data of every channel. 0, 1003 or 1004.
  int readChannels(Reader& r, int depth);

  // Reads past the channel data of every channel and adds the channels
  // that have samples to `work`, undecoded (those `decodes` leaves out only
  // to be checked). 0, 1003 (a size beyond any layer's) or 1004; a
  // ReadError when the data ends early.
  int find_channels(Reader& r, int depth, const ChannelFilter& decodes, std::vector<ChannelWork>& work);

  // The bytes a channel of the layer takes decoded (its mask's size for
  // -2 and -3), whether it is decoded or not; 0 when it has no samples.
  std::int64_t decoded_size(const Channel& channel, int depth) const;

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::string name;  // Windows-1252
  std::uint8_t opacity = 255;
  bool clipping = false;
  std::uint8_t flags = 0;
  std::int32_t groupLevel = -1;
  bool visible = true;
  std::string blendKey;
  bool transparencyProtected = false;
  bool isDivider = false;
  // The record closes a group from below (a divider named "</Layer group>"
  // or "</Layer set>", or a section divider of type 3); such a "luni" name or
  // the type raised the document's group level once.
  bool boundingDivider = false;
  Document* document = nullptr;
  std::vector<Channel> channels;
  std::vector<InfoBlock> infoBlocks;
  std::vector<LayerFrameState> frameStates;
  std::unique_ptr<TextInfo> text;  // type layers only
  // The layer mask's rectangle and, when the mask data holds one, the real
  // user mask's; their channels (-2, -3) have these sizes.
  Rect maskRect;
  Rect realMaskRect;

 private:
  bool read_mask_data(Reader& r);
  void apply_block(const InfoBlock& block);
  void mark_bounding_divider();
};

struct LayerGroup {
  std::int32_t id = 0;
  std::string name;
  std::uint8_t opacity = 255;
  bool visible = true;
  bool transparencyProtected = false;
};

// A "luni" name: a count and that many UTF-16 code units, one Windows-1252
// byte per unit ('?' where the code page has none).
std::string unicodeToAnsi(const std::vector<std::uint8_t>& blockData);

}  // namespace Psd
