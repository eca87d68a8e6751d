#pragma once
// One layered, optionally animated PSD file in memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pictor/psd/layer.h"
#include "pictor/psd/reader.h"

namespace Psd {

enum LoadResult : int {
  kLoaded = 0,
  kCannotOpen = 2,
  kShortRead = 3,
  kNotPsd = 1000,
  kUnsupportedColorMode = 1001,
  kDamagedResources = 1002,
  kDamagedLayerRecord = 1003,
  kUnsupportedCompression = 1004,
};

// A short English text for a load result.
const char* load_result_text(int code);

struct ImageResource {
  virtual ~ImageResource() = default;
  std::uint16_t id = 0;
  std::string name;
  std::int32_t size = 0;
  std::vector<std::uint8_t> data;
};

struct Frame {
  std::int32_t id = 0;
  std::int32_t delay = 0;  // milliseconds
};

class Document {
 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Reads the file named by the byte string `path`; a load result. A type
  // layer whose text data lacks a key it needs, or holds one of another
  // kind, throws boost::bad_get out of the load (also from an "Lr16" or
  // "Lr32" list); what was read before stays in the document.
  int load(const std::string& path);

  // The same on bytes already in memory.
  int load_bytes(const std::uint8_t* data, std::int64_t size);

  // Reads a layer list (count, records, channel data) into the document.
  int readLayers(Reader& r);

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t channelCount = 0;
  std::int16_t depth = 0;
  std::int32_t colorMode = 0;
  std::int32_t groupLevel = -1;
  std::vector<std::unique_ptr<Layer>> layers;  // bottom layer first
  std::vector<LayerGroup> groups;
  std::vector<InfoBlock> infoBlocks;
  std::vector<ImageResource> resources;
  std::vector<Frame> frames;
  // Set before a load: the threads channel data is decoded on (0: the
  // machine's), and which channels are decoded (empty: every one; the
  // others are checked as well, and keep size 0 and no data).
  int decodeThreads = 0;
  ChannelFilter decodesChannel;

 private:
  int read_header(Reader& r);
  int read_resources(Reader& r);
  void read_animation_frames();
  int read_layer_and_mask_section(Reader& r);
  void read_global_blocks(Reader& r);
};

}  // namespace Psd
