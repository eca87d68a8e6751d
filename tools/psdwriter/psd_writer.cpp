/*
 * Serialises a Document into PSD bytes, and builds the layers, masks and groups that go into one.
 * write_psd() emits the header, resources, layer section and composite in file order into one
 * ByteWriter, with numbers stored high byte first. A length not yet known is reserved with
 * begin_length32() and filled in by end_length32() once its content is written. Channels are
 * encoded before their layer's record, because the record states their sizes, but their bytes
 * follow after the last record. In a layer list a group's divider comes before its contents and
 * its folder after them.
 */
#include "tools/psdwriter/psd_writer.h"

#include <zlib.h>

#include <cstring>
#include <fstream>

namespace psdwriter {

// Shifts rather than copying memory, so the order is the same on any host; the wider writers build
// on this one.
void ByteWriter::u16(std::uint16_t v) {
  u8(static_cast<std::uint8_t>(v >> 8));
  u8(static_cast<std::uint8_t>(v));
}

void ByteWriter::u32(std::uint32_t v) {
  u16(static_cast<std::uint16_t>(v >> 16));
  u16(static_cast<std::uint16_t>(v));
}

// Copies the bit pattern into an integer, which can then be split high half first like any other
// number.
void ByteWriter::f64(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  u32(static_cast<std::uint32_t>(bits >> 32));
  u32(static_cast<std::uint32_t>(bits));
}

// The length is a single byte, so longer strings are cut at 255. Padding counts that byte too:
// with pad 4, "bar" takes 1 + 3 = 4 bytes and needs none, while a five-letter name takes 6 and is
// filled to 8.
void ByteWriter::pascal(const std::string& s, std::size_t pad) {
  const std::size_t n = s.size() > 255 ? 255 : s.size();
  const std::size_t start = size();
  u8(static_cast<std::uint8_t>(n));
  data_.insert(data_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  while ((size() - start) % pad != 0) u8(0);
}

// The count is in UTF-16 units, so a character stored as a surrogate pair counts as two. No
// terminator is written.
void ByteWriter::unicode(const std::u16string& s) {
  u32(static_cast<std::uint32_t>(s.size()));
  for (const char16_t c : s) u16(static_cast<std::uint16_t>(c));
}

// Measures from the start of the whole writer, unlike pascal(), which measures from its own first
// byte. `multiple` must not be 0.
void ByteWriter::pad_to(std::size_t multiple) {
  while (size() % multiple != 0) u8(0);
}

// Returns a position, not a pointer, since the buffer can move as it grows.
std::size_t ByteWriter::begin_length32() {
  const std::size_t at = size();
  u32(0);
  return at;
}

// Call it right after the last byte to be counted. The field's own four bytes are left out:
// reserved at 10 and closed at size 30, it holds 16.
void ByteWriter::end_length32(std::size_t at) {
  const auto n = static_cast<std::uint32_t>(size() - at - 4);
  data_[at] = static_cast<std::uint8_t>(n >> 24);
  data_[at + 1] = static_cast<std::uint8_t>(n >> 16);
  data_[at + 2] = static_cast<std::uint8_t>(n >> 8);
  data_[at + 3] = static_cast<std::uint8_t>(n);
}

// Each pass emits either a repeat (257 - run, value) or a literal (count - 1, bytes). The row 5 5
// 5 7 8 becomes 254 5, then 1 7 8. Both kinds stop at 128 bytes, so repeat headers are 129 to 255,
// literal headers 0 to 127, and 128 does not occur.
Bytes pack_bits(const std::uint8_t* row, std::size_t length) {
  Bytes out;
  std::size_t i = 0;
  while (i < length) {
    std::size_t run = 1;
    while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // The byte at `i` differs from the next one or is the last, so one literal is certain and the
    // loop advances. It stops before a pair of equal bytes, leaving that pair to start a repeat.
    std::size_t lit = 1;
    while (i + lit < length && lit < 128 && !(i + lit + 1 < length && row[i + lit] == row[i + lit + 1])) {
      ++lit;
    }
    out.push_back(static_cast<std::uint8_t>(lit - 1));
    out.insert(out.end(), row + i, row + i + lit);
    i += lit;
  }
  return out;
}

// Goes through unsigned char because a plain char may be signed: the byte 0xE9 has to become
// 0x00E9, not 0xFFE9.
std::u16string latin1(const std::string& bytes) {
  std::u16string out;
  for (const char c : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

InfoBlock section_block(std::int32_t type) {
  ByteWriter w;
  w.i32(type);
  return {"lsct", w.take()};
}

namespace {

// Photoshop stores a divider with the four channels of a pixel layer, each
// holding only its compression field.
std::vector<Channel> empty_channels() {
  // With compression 0 and no samples, encode_channel() yields just the two-byte compression field
  // for each.
  std::vector<Channel> out;
  for (const std::int16_t id : {-1, 0, 1, 2}) out.push_back({id, 0, {}, {}});
  return out;
}

}  // namespace

// Marks the lower end of a group: in_group() puts it before the contents and the matching
// group_folder() after them.
Layer bounding_divider(const std::string& name) {
  Layer layer;
  layer.channels = empty_channels();
  layer.name = name;
  layer.unicodeName = latin1(name);
  layer.blocks.push_back(section_block(3));
  return layer;
}

Layer group_folder(const std::string& name, std::uint8_t opacity, bool visible) {
  Layer layer;
  layer.channels = empty_channels();
  layer.name = name;
  layer.unicodeName = latin1(name);
  layer.opacity = opacity;
  // The value 2 marks the layer as hidden.
  layer.flags = visible ? 0 : 2;
  layer.blocks.push_back(section_block(1));
  return layer;
}

namespace {

void mask_rect(ByteWriter& w, const MaskRect& r) {
  for (const std::int32_t v : {r.top, r.left, r.bottom, r.right}) w.i32(v);
}

}  // namespace

// The size follows from what is present: 16 + 2 = 18 bytes, padded to 20, without a real
// rectangle, and 36 with one. Optional parameters come last.
Bytes mask_data(const LayerMask& mask) {
  ByteWriter w;
  mask_rect(w, mask.rect);
  w.u8(mask.colour);
  w.u8(mask.flags);
  if (mask.realRect) {
    w.u8(mask.realFlags);
    w.u8(mask.realColour);
    mask_rect(w, *mask.realRect);
  }
  // Flag 0x10 announces the parameter byte, whose bits tell which fields follow, in bit order.
  // Parameters 3 without a real rectangle gives 18 + 1 + 1 + 8 = 28 bytes.
  if (mask.flags & 0x10) {
    w.u8(mask.parameters);
    if (mask.parameters & 1) w.u8(200);
    if (mask.parameters & 2) w.f64(1.5);
    if (mask.parameters & 4) w.u8(100);
    if (mask.parameters & 8) w.f64(2.5);
  }
  w.pad_to(4);
  return w.take();
}

// Holds one full plane of width x height samples for each channel, alpha (-1) first, to be
// run-length packed on writing. Width and height must not be negative.
Layer solid_layer(const std::string& name, int left, int top, int width, int height, std::uint8_t r, std::uint8_t g,
                  std::uint8_t b, std::uint8_t a) {
  Layer layer;
  layer.left = left;
  layer.top = top;
  layer.right = left + width;
  layer.bottom = top + height;
  layer.name = name;
  layer.unicodeName = latin1(name);
  const auto n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  layer.channels = {
      {-1, 1, Bytes(n, a), {}}, {0, 1, Bytes(n, r), {}}, {1, 1, Bytes(n, g), {}}, {2, 1, Bytes(n, b), {}}};
  return layer;
}

// The same seed gives the same pixels. The seed runs on from one channel to the next, so the
// colour planes differ from each other.
Layer noise_layer(const std::string& name, int width, int height, std::uint32_t seed) {
  Layer layer = solid_layer(name, 0, 0, width, height, 0, 0, 0);
  for (Channel& c : layer.channels) {
    // Alpha keeps the uniform value from solid_layer().
    if (c.id < 0) continue;
    for (auto& sample : c.samples) {
      seed = seed * 1103515245u + 12345u;
      // Takes bits 16 to 23, as the lowest bits of such a generator repeat after very few steps.
      sample = static_cast<std::uint8_t>(seed >> 16);
    }
  }
  return layer;
}

namespace {

Bytes deflate(const Bytes& in) {
  // The bound is the most the compressed data can take; compress2() then sets `length` to the size
  // used, and the buffer is cut to it.
  uLongf length = compressBound(static_cast<uLong>(in.size()));
  Bytes out(length);
  compress2(out.data(), &length, in.data(), static_cast<uLong>(in.size()), 6);
  out.resize(length);
  return out;
}

// The reverse of the reader's prediction: each sample minus the one before
// it in its row (16-bit samples at depth 16).
Bytes predict(const Bytes& in, int width, int depth) {
  Bytes out = in;
  // The 8-bit loop below steps by the width and would not advance with a width of 0.
  if (width <= 0) return out;
  if (depth == 16) {
    const std::size_t row = static_cast<std::size_t>(width) * 2;
    for (std::size_t start = 0; start + row <= out.size(); start += row) {
      // The row's first sample stays as it is. Differences are taken from `in`, so writing `out`
      // does not disturb them, and they wrap: 0x0100 after 0x01FF gives 0xFF01. A last row that is
      // too short is copied unchanged.
      for (std::size_t i = start + row - 2; i > start; i -= 2) {
        const unsigned cur = (in[i] << 8) | in[i + 1];
        const unsigned prev = (in[i - 2] << 8) | in[i - 1];
        const unsigned d = (cur - prev) & 0xFFFF;
        out[i] = static_cast<std::uint8_t>(d >> 8);
        out[i + 1] = static_cast<std::uint8_t>(d);
      }
    }
    return out;
  }
  for (std::size_t start = 0; start < out.size(); start += static_cast<std::size_t>(width)) {
    // A short last row is still predicted, up to the end of the data. A row of 10 12 11 becomes 10
    // 2 255.
    const std::size_t end = std::min(out.size(), start + static_cast<std::size_t>(width));
    for (std::size_t i = start + 1; i < end; ++i) out[i] = static_cast<std::uint8_t>(in[i] - in[i - 1]);
  }
  return out;
}

// The stored bytes of one channel: compression, then the data.
Bytes encode_channel(const Channel& ch, int width, int height, int depth) {
  ByteWriter w;
  w.u16(ch.compression);
  // A channel with its own size, such as a mask whose rectangle is not the layer's, is split into
  // rows by that size.
  if (ch.width >= 0) width = ch.width;
  if (ch.height >= 0) height = ch.height;
  // Ready-made bytes go out untouched after the compression number, which need not describe them.
  if (ch.stored) {
    w.bytes(*ch.stored);
    return w.take();
  }
  if (ch.compression == 2 || ch.compression == 3) {
    w.bytes(deflate(ch.compression == 3 ? predict(ch.samples, width, depth) : ch.samples));
    return w.take();
  }
  // Samples are written as they are for compression 0, for numbers not handled here, and for an
  // area without rows to pack.
  if (ch.compression != 1 || width <= 0 || height <= 0) {
    w.bytes(ch.samples);
    return w.take();
  }
  // From here on `width` is in bytes, rounded up: 10 pixels take 20 bytes at depth 16 and 2 at
  // depth 1.
  width = (width * depth + 7) / 8;
  std::vector<Bytes> rows;
  for (int y = 0; y < height; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    // A row that the samples do not fully cover is stored with length 0, so nothing is read past
    // their end.
    rows.push_back(at + static_cast<std::size_t>(width) <= ch.samples.size()
                       ? pack_bits(ch.samples.data() + at, static_cast<std::size_t>(width))
                       : Bytes());
  }
  // The lengths of all rows come before the first row's data, which is why the rows are packed
  // into a list first.
  for (const Bytes& row : rows) w.u16(static_cast<std::uint16_t>(row.size()));
  for (const Bytes& row : rows) w.bytes(row);
  return w.take();
}

void write_block(ByteWriter& w, const InfoBlock& block) {
  w.text("8BIM");
  w.text(block.key);
  w.u32(static_cast<std::uint32_t>(block.data.size()));
  w.bytes(block.data);
  // The padding byte is not counted in the length above.
  if (block.data.size() % 2 != 0) w.u8(0);
}

// `stored` must hold one encoded channel for each of the layer's, in the same order; the sizes
// written include the two-byte compression field.
void write_layer_record(ByteWriter& w, const Layer& layer, const std::vector<Bytes>& stored) {
  w.i32(layer.top);
  w.i32(layer.left);
  w.i32(layer.bottom);
  w.i32(layer.right);
  w.u16(static_cast<std::uint16_t>(layer.channels.size()));
  for (std::size_t i = 0; i < layer.channels.size(); ++i) {
    w.i16(layer.channels[i].id);
    w.u32(static_cast<std::uint32_t>(stored[i].size()));
  }
  w.text("8BIM");
  w.text(layer.blendMode);
  w.u8(layer.opacity);
  w.u8(layer.clipping);
  w.u8(layer.flags);
  w.u8(0);
  // Covers the mask data, blending ranges, names and blocks up to the end of the record.
  const std::size_t extra = w.begin_length32();
  w.u32(static_cast<std::uint32_t>(layer.maskData.size()));
  w.bytes(layer.maskData);
  w.u32(0);  // blending ranges
  w.pascal(layer.name, 4);
  if (layer.unicodeName) {
    ByteWriter luni;
    luni.unicode(*layer.unicodeName);
    write_block(w, {"luni", luni.take()});
  }
  for (const InfoBlock& block : layer.blocks) write_block(w, block);
  w.end_length32(extra);
}

// `count` is written as given and need not match the number of layers, so a caller can state a
// negative or a different one.
void write_layers(ByteWriter& w, const std::vector<Layer>& layers, std::int16_t count, int depth) {
  w.i16(count);
  // Keeps the encoded channels for the second pass: their bytes follow the last record, in the
  // order of the records.
  std::vector<std::vector<Bytes>> stored;
  for (const Layer& layer : layers) {
    std::vector<Bytes> channels;
    for (const Channel& ch : layer.channels) {
      channels.push_back(encode_channel(ch, layer.width(), layer.height(), depth));
    }
    write_layer_record(w, layer, channels);
    stored.push_back(std::move(channels));
  }
  for (const auto& channels : stored) {
    for (const Bytes& b : channels) w.bytes(b);
  }
}

void write_layer_section(ByteWriter& w, const Document& doc) {
  const std::size_t section = w.begin_length32();
  const std::size_t info = w.begin_length32();
  const auto count = static_cast<std::int16_t>(doc.layers.size());
  // An explicit `layerCount` wins over the negative form, which in turn wins over the plain count.
  const std::int16_t written = doc.layerCount           ? *doc.layerCount
                               : doc.negativeLayerCount ? static_cast<std::int16_t>(-count)
                                                        : count;
  // With no layers and no explicit count, even the count field is left out.
  if (!doc.layers.empty() || doc.layerCount) write_layers(w, doc.layers, written, doc.depth);
  // Padding before the length is closed makes it part of the layer info.
  w.pad_to(doc.layerInfoPad);
  w.end_length32(info);
  // Without the global mask the section ends here, and the global blocks and bytes are not written
  // either.
  if (doc.globalMask) {
    w.u32(0);  // global layer mask
    for (const InfoBlock& block : doc.globalBlocks) write_block(w, block);
    w.bytes(doc.globalBytes);
  }
  w.end_length32(section);
}

void write_composite(ByteWriter& w, const Document& doc) {
  // One compression field serves all the planes, which follow raw.
  w.u16(0);
  // Bytes in one plane: 320 x 120 pixels give 38400 at depth 8 and 76800 at depth 16.
  const std::size_t plane = static_cast<std::size_t>(doc.width) * doc.height * (doc.depth / 8);
  for (std::uint16_t c = 0; c < doc.channels; ++c) {
    // A plane that is absent or of the wrong size is replaced by zeros, so the planes after it
    // keep their place.
    if (c < doc.composite.size() && doc.composite[c].size() == plane) {
      w.bytes(doc.composite[c]);
    } else {
      w.zeros(plane);
    }
  }
}

}  // namespace

// Gives the count, records and channel data without the lengths around them, as layer_list_block()
// needs for a block's data.
Bytes write_layer_list(const std::vector<Layer>& layers, std::int16_t count, int depth) {
  ByteWriter w;
  write_layers(w, layers, count, depth);
  return w.take();
}

// The header takes 26 bytes, height before width. The order of the calls is the order of the file.
Bytes write_psd(const Document& doc) {
  ByteWriter w;
  w.text("8BPS");
  w.u16(doc.version);
  w.zeros(6);
  w.u16(doc.channels);
  w.u32(doc.height);
  w.u32(doc.width);
  w.u16(doc.depth);
  w.u16(doc.colourMode);
  w.u32(0);  // colour-mode data
  const std::size_t resources = w.begin_length32();
  for (const Resource& r : doc.resources) {
    w.text(r.signature);
    w.u16(r.id);
    w.pascal(r.name, 2);
    // The length is that of the data alone; the padding after it is not counted.
    w.u32(static_cast<std::uint32_t>(r.data.size()));
    w.bytes(r.data);
    w.pad_to(2);
  }
  w.end_length32(resources);
  write_layer_section(w, doc);
  if (doc.compositeImage) write_composite(w, doc);
  return w.take();
}

bool write_psd_file(const Document& doc, const std::string& path) {
  const Bytes bytes = write_psd(doc);
  // Replaces an existing file. If opening fails the stream stays in its failed state, the write
  // does nothing and the result is false.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace psdwriter

namespace psdwriter {

// The main rectangle is the vector mask's and the real one the pixel mask's.
// add_vector_and_pixel_mask() adds channels -2 and -3 in that pairing.
LayerMask vector_and_pixel_mask(const MaskRect& vectorRect, const MaskRect& pixelRect, std::uint8_t pixelFlags) {
  LayerMask mask;
  mask.rect = vectorRect;
  mask.colour = 255;
  mask.flags = 8;  // made from vector data
  mask.realRect = pixelRect;
  mask.realFlags = pixelFlags;
  mask.realColour = 0;
  return mask;
}

namespace {

// One path record of a vector mask: a selector and 24 bytes.
void path_record(ByteWriter& w, std::uint16_t selector, const std::vector<std::int32_t>& values) {
  // A record is 26 bytes whatever it holds: the values take four bytes each and zeros fill the
  // rest, so at most six fit.
  w.u16(selector);
  for (const std::int32_t v : values) w.i32(v);
  w.zeros(24 - 4 * values.size());
}

// A point of a path: vertical, then horizontal, in 8.24 fixed point of the
// canvas's size; here a fraction given in 1/256.
std::int32_t fixed(int fraction256) { return fraction256 << 16; }

// Makes 8 + 7 x 26 = 190 bytes: two fill records, the subpath header and four knots.
InfoBlock rectangle_vector_mask() {
  ByteWriter w;
  w.u32(3);               // version
  w.u32(0);               // flags: not inverted, linked, enabled
  path_record(w, 6, {});  // path fill rule
  path_record(w, 8, {});  // initial fill rule
  w.u16(0);               // closed subpath of four knots
  w.u16(4);
  w.zeros(22);
  // The corners lie at a quarter and three quarters of the canvas, clockwise from the top left. 64
  // becomes 64 << 16 = 4194304, which is 0.25 in 8.24 fixed point.
  const int corners[4][2] = {{64, 64}, {64, 192}, {192, 192}, {192, 64}};
  for (const auto& c : corners) {
    const std::int32_t v = fixed(c[0]), h = fixed(c[1]);
    path_record(w, 1, {v, h, v, h, v, h});  // linked knot: control points on it
  }
  return {"vmsk", w.take()};
}

Channel filled_channel(std::int16_t id, const MaskRect& r, std::uint8_t value) {
  const auto n = static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(r.bottom - r.top);
  Channel ch{id, 1, Bytes(n, value), {}};
  // Set from the mask's rectangle so that encode_channel() does not use the layer's size for the
  // rows.
  ch.width = r.right - r.left;
  ch.height = r.bottom - r.top;
  return ch;
}

}  // namespace

// The rectangles set the sizes of the mask data and the two channels; the vector path is a fixed
// rectangle that does not follow `vectorRect`.
void add_vector_and_pixel_mask(Layer& layer, const MaskRect& vectorRect, const MaskRect& pixelRect,
                               std::uint8_t value) {
  layer.maskData = mask_data(vector_and_pixel_mask(vectorRect, pixelRect));
  layer.channels.push_back(filled_channel(-2, vectorRect, value));
  layer.channels.push_back(filled_channel(-3, pixelRect, value));
  layer.blocks.push_back(rectangle_vector_mask());
}

// Also selects: channels whose id is not listed are dropped, ids the layer lacks are skipped, and
// an id listed twice gives its channel twice.
void order_channels(Layer& layer, const std::vector<std::int16_t>& ids) {
  std::vector<Channel> ordered;
  for (const std::int16_t id : ids) {
    for (const Channel& ch : layer.channels) {
      if (ch.id == id) ordered.push_back(ch);
    }
  }
  layer.channels = std::move(ordered);
}

// `total` counts the channels already there, alpha included: a layer with four and a total of 6
// gains ids 3 and 4. A layer that already has enough is left alone.
void add_extra_channels(Layer& layer, int total, std::uint8_t value) {
  const auto n = static_cast<std::size_t>(layer.width()) * static_cast<std::size_t>(layer.height());
  for (std::int16_t id = 3; static_cast<int>(layer.channels.size()) < total; ++id) {
    layer.channels.push_back({id, 1, Bytes(n, value), {}});
  }
}

// Expects 8-bit samples and doubles their length, so the layer has to be written with depth 16.
// The sample 200 becomes 0xC8C8, which is 51400. Ready-made `stored` bytes are not touched.
void widen_to_16_bits(Layer& layer) {
  for (Channel& ch : layer.channels) {
    Bytes wide;
    wide.reserve(ch.samples.size() * 2);
    for (const std::uint8_t v : ch.samples) {
      wide.push_back(v);  // v * 257 is v in both bytes
      wide.push_back(v);
    }
    ch.samples = std::move(wide);
  }
}

std::vector<Layer> in_group(const std::string& name, const std::vector<Layer>& inner, std::uint8_t opacity,
                            bool visible, const std::optional<MaskRect>& bounds) {
  Layer below = bounding_divider();
  Layer folder = group_folder(name, opacity, visible);
  if (bounds) {
    // Gives both records a real rectangle with transparent pixels. The blocks must be carried
    // over, since they hold the "lsct" type that makes the records a divider and a folder.
    for (Layer* record : {&below, &folder}) {
      *record = [&] {
        Layer framed = solid_layer(record->name, bounds->left, bounds->top, bounds->right - bounds->left,
                                   bounds->bottom - bounds->top, 0, 0, 0, 0);
        framed.opacity = record->opacity;
        framed.flags = record->flags;
        framed.blocks = record->blocks;
        return framed;
      }();
    }
  }
  // `inner` may itself contain groups, as its records are copied in order between the two ends.
  std::vector<Layer> out = {below};
  out.insert(out.end(), inner.begin(), inner.end());
  out.push_back(folder);
  return out;
}

// The count is negated as an int before it is narrowed, because the size is unsigned: three layers
// are written as -3.
InfoBlock layer_list_block(const std::string& key, const std::vector<Layer>& layers, int depth) {
  return {key, write_layer_list(layers, static_cast<std::int16_t>(-static_cast<int>(layers.size())), depth)};
}

}  // namespace psdwriter
