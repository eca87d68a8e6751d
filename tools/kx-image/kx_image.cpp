/*
 * Turns frames into the bytes of a bank image and back, and sums a frame so that two can be
 * compared. encode reserves an empty directory, then appends the frames one after another and
 * fills in each one's offset when it gets there. decode follows those offsets and measures each
 * frame's length against the bytes at hand before it reads the pixels. Both directions share the
 * run format, so a change to pixel_data needs its match in decode_pixels.
 */
#include "tools/kx-image/kx_image.h"

#include <cstring>

namespace kximage {

namespace {

void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Overwrites four bytes already in the string, where put32 appends; out must reach at least to at
// + 4.
void set32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher
// ones. The caller has to make sure that at + bytes lies within the string.
uint32_t get(const std::string& in, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

void put_pixel(std::string& out, uint32_t argb) {
  out += static_cast<char>(argb & 0xFF);
  out += static_cast<char>((argb >> 8) & 0xFF);
  out += static_cast<char>((argb >> 16) & 0xFF);
  out += static_cast<char>(argb >> 24);
}

std::string pixel_data(const Frame& f) {
  std::string data;
  if (!f.rle) {
    for (uint32_t p : f.pixels) put_pixel(data, p);
    return data;
  }
  size_t i = 0;
  while (i < f.pixels.size()) {
    // A run stops at 255 because its count is one byte: 300 equal pixels become runs of 255 and
    // 45, 10 bytes in place of 1200. A run may go on from one row into the next.
    size_t run = 1;
    while (run < 255 && i + run < f.pixels.size() && f.pixels[i + run] == f.pixels[i]) ++run;
    data += static_cast<char>(run);
    put_pixel(data, f.pixels[i]);
    i += run;
  }
  return data;
}

// The data is measured against the frame's size before any pixel is taken:
// a frame header may claim up to 65535 x 65535 pixels.
bool decode_pixels(const std::string& data, Frame& f, std::string& error) {
  const size_t count = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
  f.pixels.clear();
  if (!f.rle) {
    if (data.size() != count * 4) {
      error = "pixel data does not match the frame size";
      return false;
    }
    f.pixels.reserve(count);
    for (size_t i = 0; i < count; ++i) f.pixels.push_back(get(data, i * 4, 4));
    return true;
  }
  // A run takes 5 bytes and yields at most 255 pixels, so 10 bytes can fill 510 at best. Refusing
  // a larger claim here keeps reserve from asking for memory the data could not fill.
  if (count > data.size() / 5 * 255) {
    error = "the runs do not fill the frame";
    return false;
  }
  f.pixels.reserve(count);
  for (size_t at = 0; at < data.size(); at += 5) {
    if (at + 5 > data.size()) {
      error = "a run is cut off";
      return false;
    }
    const size_t run = static_cast<unsigned char>(data[at]);
    if (run == 0 || f.pixels.size() + run > count) {
      error = "a run does not fit the frame";
      return false;
    }
    f.pixels.insert(f.pixels.end(), run, get(data, at + 1, 4));
  }
  if (f.pixels.size() != count) {
    error = "the runs do not fill the frame";
    return false;
  }
  return true;
}

}  // namespace

std::string encode(const std::vector<Frame>& frames) {
  if (frames.size() > static_cast<size_t>(kMaxFrames)) return std::string();
  std::string out = "KXIM";
  put16(out, 1);
  put16(out, static_cast<uint32_t>(frames.size()));
  out.append(kDirectorySize, '\0');
  for (size_t n = 0; n < frames.size(); ++n) {
    const Frame& f = frames[n];
    if (f.width < 0 || f.width > 0xFFFF || f.height < 0 || f.height > 0xFFFF ||
        f.pixels.size() != static_cast<size_t>(f.width) * static_cast<size_t>(f.height)) {
      return std::string();
    }
    // The offset is the length so far, before the frame's header goes in: 1032 for the first
    // frame, and 1052 for the second after a raw 2x1 frame (12 + 8 bytes).
    set32(out, kHeaderSize + 4 * n, static_cast<uint32_t>(out.size()));
    const std::string data = pixel_data(f);
    put16(out, static_cast<uint32_t>(f.width));
    put16(out, static_cast<uint32_t>(f.height));
    out += static_cast<char>(f.rle ? 1 : 0);
    out.append(3, '\0');
    put32(out, static_cast<uint32_t>(data.size()));
    out += data;
  }
  return out;
}

// After a false return, frames may still hold those decoded before the bad one, so it is to be
// used on true alone.
bool decode(const std::string& bytes, std::vector<Frame>& frames, std::string& error) {
  frames.clear();
  if (bytes.size() < static_cast<size_t>(kHeaderSize + kDirectorySize) || bytes.compare(0, 4, "KXIM") != 0) {
    error = "not a bank image";
    return false;
  }
  if (get(bytes, 4, 2) != 1) {
    error = "unknown version";
    return false;
  }
  const uint32_t count = get(bytes, 6, 2);
  if (count > static_cast<uint32_t>(kMaxFrames)) {
    error = "too many frames";
    return false;
  }
  for (uint32_t n = 0; n < count; ++n) {
    const size_t at = get(bytes, kHeaderSize + 4 * n, 4);
    if (at < static_cast<size_t>(kHeaderSize + kDirectorySize) || at + kFrameHeaderSize > bytes.size()) {
      error = "frame " + std::to_string(n) + " lies outside the image";
      return false;
    }
    Frame f;
    f.width = static_cast<int>(get(bytes, at, 2));
    f.height = static_cast<int>(get(bytes, at + 2, 2));
    f.rle = bytes[at + 4] != 0;
    const size_t length = get(bytes, at + 8, 4);
    if (at + kFrameHeaderSize + length > bytes.size()) {
      error = "frame " + std::to_string(n) + " is cut off";
      return false;
    }
    if (!decode_pixels(bytes.substr(at + kFrameHeaderSize, length), f, error)) {
      error = "frame " + std::to_string(n) + ": " + error;
      return false;
    }
    frames.push_back(std::move(f));
  }
  return true;
}

// The RLE flag is left out, so a frame gives the same sum packed or raw. The multiplication is
// meant to wrap at 32 bits.
uint32_t checksum(const Frame& frame) {
  uint32_t h = 2166136261u;
  const auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 16777619u;
    }
  };
  mix(static_cast<uint32_t>(frame.width));
  mix(static_cast<uint32_t>(frame.height));
  for (uint32_t p : frame.pixels) mix(p);
  return h;
}

}  // namespace kximage
