#include "pictor/psd/document.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "pictor/psd/animation.h"
#include "pictor/psd/channel.h"
#include "platform/work_pool.h"

namespace Psd {

namespace {

// Reads a whole file with one read call; a load result.
int read_whole_file(const std::string& path, std::vector<std::uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return kCannotOpen;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length < 0 || length > std::numeric_limits<std::int32_t>::max() || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return length < 0 ? kCannotOpen : kShortRead;
  }
  out.resize(static_cast<std::size_t>(length));
  const std::size_t got = length > 0 ? std::fread(out.data(), 1, out.size(), f) : 0;
  std::fclose(f);
  if (got != out.size()) {
    out.clear();
    return kShortRead;
  }
  return kLoaded;
}

// Photoshop signs its own resources "8BIM" and those it keeps for
// ImageReady (ids 7000 to 7003, the slices and rollovers) "MeSa".
bool is_resource_signature(const std::string& sig) { return sig == "8BIM" || sig == "MeSa"; }

}  // namespace

const char* load_result_text(int code) {
  switch (code) {
    case kLoaded: return "loaded";
    case kCannotOpen: return "the file cannot be opened";
    case kShortRead: return "the file could not be read whole";
    case kNotPsd: return "not a PSD file of version 1";
    case kUnsupportedColorMode: return "colour mode neither RGB nor bitmap";
    case kDamagedResources: return "damaged image-resource section";
    case kDamagedLayerRecord: return "damaged layer record";
    case kUnsupportedCompression: return "unsupported channel compression";
    default: return "unknown result";
  }
}

int Document::load(const std::string& path) {
  std::vector<std::uint8_t> buffer;
  const int rc = read_whole_file(path, buffer);
  if (rc != kLoaded) return rc;
  return load_bytes(buffer.data(), static_cast<std::int64_t>(buffer.size()));
}

int Document::load_bytes(const std::uint8_t* data, std::int64_t size) {
  if (size > std::numeric_limits<std::int32_t>::max()) return kShortRead;
  Reader r(data, static_cast<std::int32_t>(size));
  int rc = read_header(r);
  if (rc == kLoaded) rc = read_resources(r);
  if (rc != kLoaded) return rc;
  read_animation_frames();
  return read_layer_and_mask_section(r);
}

int Document::read_header(Reader& r) {
  if (r.size() < 32 || !r.peek_equals("8BPS")) return kNotPsd;
  r.skip(4);
  if (r.u16() != 1) return kNotPsd;
  r.skip(6);
  channelCount = r.u16();
  height = r.i32();
  width = r.i32();
  depth = r.i16();
  colorMode = r.u16();
  if (colorMode != 3 && colorMode != 0) return kUnsupportedColorMode;
  return kLoaded;
}

int Document::read_resources(Reader& r) {
  try {
    const std::int32_t colourData = r.i32();
    r.skip(colourData);
    const std::int32_t length = r.i32();
    Reader section = r.sub(length);
    while (!section.at_end()) {
      if (!is_resource_signature(section.fourcc())) return kDamagedResources;
      ImageResource res;
      res.id = section.u16();
      res.name = section.bytes(section.u8());
      section.align_even();
      res.size = section.i32();
      res.data = section.block(res.size);
      section.align_even();
      resources.push_back(std::move(res));
    }
    return kLoaded;
  } catch (const ReadError&) {
    return kDamagedResources;
  }
}

void Document::read_animation_frames() {
  for (const ImageResource& res : resources) {
    const std::vector<Frame> found = animation_frames(res.id, res.data);
    frames.insert(frames.end(), found.begin(), found.end());
  }
}

int Document::read_layer_and_mask_section(Reader& r) {
  try {
    const std::int32_t length = r.i32();
    if (length <= 0) return kLoaded;
    Reader section = r.sub(length);
    const std::int32_t layerInfo = section.i32();
    const std::int64_t layerInfoEnd = static_cast<std::int64_t>(section.pos()) + layerInfo;
    if (layerInfo > 0) {
      const int rc = readLayers(section);
      if (rc != kLoaded) return rc;
      // The layer information may be padded (to an even length, or to a
      // multiple of four); its stated end is taken when it lies in the pad.
      if (layerInfoEnd >= section.pos() && layerInfoEnd - section.pos() < 4 && layerInfoEnd <= section.size()) {
        section.seek(layerInfoEnd);
      }
    }
    // Several editors end the section right after the layer information,
    // without a global layer mask or any global block.
    if (!section.has(4)) return kLoaded;
    const std::int32_t globalMask = section.i32();
    if (globalMask > 0) section.skip(globalMask);
    section.align_even();
    read_global_blocks(section);
    return kLoaded;
  } catch (const ReadError&) {
    return kDamagedLayerRecord;
  }
}

void Document::read_global_blocks(Reader& r) {
  try {
    while (!r.at_end()) {
      if (r.has(2) && r.here()[0] == 0 && r.here()[1] == 0) r.skip(2);
      InfoBlock block = InfoBlock::read(r, false);
      if (block.key.empty()) return;
      infoBlocks.push_back(std::move(block));
      const InfoBlock& kept = infoBlocks.back();
      if (kept.key == "Lr16" || kept.key == "Lr32") {
        Reader nested(kept.data);
        try {
          readLayers(nested);
        } catch (const ReadError&) {
          // a damaged nested list keeps what was read and does not fail the load
        }
      }
    }
  } catch (const ReadError&) {
    // a damaged global block ends the scan; the layers are complete
  }
}

int Document::readLayers(Reader& r) {
  const std::int16_t stored = r.i16();
  const int count = stored == std::numeric_limits<std::int16_t>::min() ? 0 : std::abs(static_cast<int>(stored));
  const std::size_t first = layers.size();
  for (int i = 0; i < count; ++i) {
    auto layer = std::make_unique<Layer>(groupLevel);
    layer->document = this;
    int rc = kDamagedLayerRecord;
    // Type-layer text data without a key it needs, or with one of another
    // kind, throws boost::bad_get: that passes to the caller, and the layer
    // being read is dropped.
    try {
      rc = layer->read(r);
    } catch (const ReadError&) {
      rc = kDamagedLayerRecord;
    }
    if (rc != kLoaded) return rc;
    if (layer->isDivider && !layer->boundingDivider) {
      groups.push_back({groupLevel, layer->name, layer->opacity, layer->visible, layer->transparencyProtected});
      --groupLevel;
    }
    layers.push_back(std::move(layer));
  }
  std::vector<Layer*> read;
  for (std::size_t i = first; i < layers.size(); ++i) read.push_back(layers[i].get());
  const int rc = read_channel_data(read, r, depth, decodesChannel,
                                   decodeThreads > 0 ? decodeThreads : platform::machine_threads());
  if (rc != kLoaded) return rc;
  std::vector<std::unique_ptr<Layer>> kept;
  for (auto& layer : layers) {
    if (!layer->isDivider) kept.push_back(std::move(layer));
  }
  layers = std::move(kept);
  return kLoaded;
}

}  // namespace Psd
