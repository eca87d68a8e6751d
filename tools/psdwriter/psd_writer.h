#pragma once
// A small writer of layered PSD files, for test fixtures and the example
// overlay. It writes what is asked, also damaged forms, so readers can be
// tested on both.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace psdwriter {

using Bytes = std::vector<std::uint8_t>;

// Big-endian byte building with length fields patched afterwards.
class ByteWriter {
 public:
  void u8(std::uint8_t v) { data_.push_back(v); }
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f64(double v);
  void bytes(const Bytes& b) { data_.insert(data_.end(), b.begin(), b.end()); }
  void text(const std::string& s) { data_.insert(data_.end(), s.begin(), s.end()); }
  void zeros(std::size_t n) { data_.insert(data_.end(), n, 0); }
  // A length byte and the bytes, padded with zeros to a multiple of `pad`
  // (the length byte counted).
  void pascal(const std::string& s, std::size_t pad);
  // A 32-bit count of UTF-16 code units, then the units big-endian.
  void unicode(const std::u16string& s);
  void pad_to(std::size_t multiple);

  // Reserves a 32-bit length and returns its position; patch32 fills it with
  // the number of bytes written since.
  std::size_t begin_length32();
  void end_length32(std::size_t at);

  std::size_t size() const { return data_.size(); }
  const Bytes& data() const { return data_; }
  Bytes take() { return std::move(data_); }

 private:
  Bytes data_;
};

struct Channel {
  std::int16_t id = 0;            // -1 transparency, 0.. colour, -2 mask
  std::uint16_t compression = 0;  // 0 raw, 1 PackBits, 2 ZIP, 3 ZIP with prediction
  Bytes samples;                  // the decoded rows, as the reader should give them
  std::optional<Bytes> stored;    // written after the compression field instead
  std::int32_t width = -1;        // rows for PackBits and prediction; -1: the layer's
  std::int32_t height = -1;
};

struct InfoBlock {
  std::string key;  // four characters
  Bytes data;
};

// Layer mask data as image editors write it: the layer mask's rectangle,
// default colour and flags; with a real user mask, its flags, background
// and rectangle; then, when the flags have bit 4, the mask parameters (a
// byte naming those that follow: bit 0 the user mask's density, 1 its
// feather, 2 the vector mask's density, 3 its feather; densities one byte,
// feathers a double). Padded to a multiple of four: 20, 36 or, with every
// parameter after a real mask, 56 bytes.
struct MaskRect {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
};

struct LayerMask {
  MaskRect rect;
  std::uint8_t colour = 0;
  std::uint8_t flags = 0;
  std::optional<MaskRect> realRect;
  std::uint8_t realFlags = 0;
  std::uint8_t realColour = 0;
  std::uint8_t parameters = 0;  // written when flags has bit 4
};

Bytes mask_data(const LayerMask& mask);

struct Layer {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::string name;                           // the record's Pascal name (bytes)
  std::optional<std::u16string> unicodeName;  // "luni" block
  std::string blendMode = "norm";
  std::uint8_t opacity = 255;
  std::uint8_t clipping = 0;
  std::uint8_t flags = 0;  // bit 1: hidden
  Bytes maskData;          // written with its length as it stands
  std::vector<Channel> channels;
  std::vector<InfoBlock> blocks;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

struct Resource {
  std::uint16_t id = 0;
  std::string name;
  Bytes data;
  std::string signature = "8BIM";  // four characters; ImageReady's own are "MeSa"
};

struct Document {
  std::uint16_t version = 1;
  std::uint16_t channels = 4;
  std::uint32_t width = 0, height = 0;
  std::uint16_t depth = 8;
  std::uint16_t colourMode = 3;  // RGB
  std::vector<Resource> resources;
  std::vector<Layer> layers;  // bottom layer first
  bool negativeLayerCount = true;
  std::optional<std::int16_t> layerCount;  // written instead of the real count
  std::vector<InfoBlock> globalBlocks;
  Bytes globalBytes;  // written as they stand after the global blocks
  // Editors end the layer-and-mask section differently: some write no
  // global layer-mask field (and no global blocks) at all, some pad the
  // layer information to a multiple of four instead of two.
  bool globalMask = true;
  std::size_t layerInfoPad = 2;
  std::vector<Bytes> composite;  // one plane per channel; empty planes are transparent
  bool compositeImage = true;    // false: the file ends after the layer section
};

// The UTF-16 form of Latin-1 bytes.
std::u16string latin1(const std::string& bytes);

// An additional-information block of a section divider of the given type
// (0 ordinary, 1 open folder, 2 closed folder, 3 bounding divider).
InfoBlock section_block(std::int32_t type);

// The record that closes a group from below, and the group's folder record
// (stored above the group's layers), each with four empty channels.
Layer bounding_divider(const std::string& name = "</Layer group>");
Layer group_folder(const std::string& name, std::uint8_t opacity = 255, bool visible = true);

// A layer list: count, records, channel data; for "Lr16"/"Lr32" blocks.
Bytes write_layer_list(const std::vector<Layer>& layers, std::int16_t count, int depth);

// PackBits encoding of one row.
Bytes pack_bits(const std::uint8_t* row, std::size_t length);

// An RGBA pixel layer filled with one colour, transparency channel first.
Layer solid_layer(const std::string& name, int left, int top, int width, int height, std::uint8_t r, std::uint8_t g,
                  std::uint8_t b, std::uint8_t a = 255);

// An opaque RGB pixel layer of pseudo-random colours from `seed`: its
// frames do not compress (about 3 bytes a pixel in a PNG).
Layer noise_layer(const std::string& name, int width, int height, std::uint32_t seed = 7);

// Forms that image editors write beside the plain ones above.

// The mask data of a layer with both a vector mask and a pixel mask, as
// Photoshop writes it (36 bytes): the rendered vector mask's rectangle,
// colour and flags with bit 3 ("made from vector data"), then the pixel
// mask's own flags, background and rectangle.
LayerMask vector_and_pixel_mask(const MaskRect& vectorRect, const MaskRect& pixelRect, std::uint8_t pixelFlags = 0);

// Gives the layer that mask data and its two mask channels (-2 of the
// first rectangle's size, -3 of the real rectangle's), every sample
// `value`; a "vmsk" block holds the vector mask's path (a rectangle).
void add_vector_and_pixel_mask(Layer& layer, const MaskRect& vectorRect, const MaskRect& pixelRect, std::uint8_t value);

// Stores the layer's channels in the order of `ids` (colour first and the
// transparency last, say); ids the layer has not are left out.
void order_channels(Layer& layer, const std::vector<std::int16_t>& ids);

// Adds the extra channels (ids 3, 4, ...) of a document with spot or alpha
// channels until the layer has `total` channels, every sample `value`.
void add_extra_channels(Layer& layer, int total, std::uint8_t value);

// 8-bit samples as 16-bit ones (v * 257, big-endian), for 16-bit documents.
void widen_to_16_bits(Layer& layer);

// The layers inside a group, as stored bottom first: the bounding divider,
// the layers, the group's folder record. Groups nest by passing the result
// as `inner` of another. Photoshop gives both records an empty rectangle;
// other editors give them the group's `bounds`, with transparent channels.
std::vector<Layer> in_group(const std::string& name, const std::vector<Layer>& inner, std::uint8_t opacity = 255,
                            bool visible = true, const std::optional<MaskRect>& bounds = std::nullopt);

// An "Lr16" or "Lr32" block: the layer list of a 16- or 32-bit document.
InfoBlock layer_list_block(const std::string& key, const std::vector<Layer>& layers, int depth);

Bytes write_psd(const Document& doc);

[[nodiscard]] bool write_psd_file(const Document& doc, const std::string& path);

}  // namespace psdwriter
