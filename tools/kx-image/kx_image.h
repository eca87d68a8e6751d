#pragma once
// The bank image "temp.image" that PNG-to-KX writes and the simulated KX
// machine decodes. All numbers little-endian.
//
//   header     8 bytes: "KXIM", version (u16, 1), frame count (u16)
//   directory  1024 bytes: 256 frame offsets (u32, from the file start; 0 unused)
//   per frame  width (u16), height (u16), RLE flag (u8), 3 bytes 0,
//              data length (u32), then the pixels in rows from the top,
//              4 bytes each (B, G, R, A): as they are, or, with the RLE flag,
//              as runs of a count (u8, 1..255) and one pixel.
//
// An image without frames is 1032 bytes long.

#include <cstdint>
#include <string>
#include <vector>

namespace kximage {

inline constexpr int kHeaderSize = 8;
inline constexpr int kMaxFrames = 256;
inline constexpr int kDirectorySize = kMaxFrames * 4;
inline constexpr int kFrameHeaderSize = 12;

struct Frame {
  int width = 0;
  int height = 0;
  bool rle = false;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows from the top
};

// The image of the frames; empty when there are more than kMaxFrames or a
// frame's pixels do not match its size.
std::string encode(const std::vector<Frame>& frames);

// The frames of an image; false with a reason for bytes that are not one.
bool decode(const std::string& bytes, std::vector<Frame>& frames, std::string& error);

// A 32-bit FNV-1a sum over the frame's size and pixels, to compare frames.
uint32_t checksum(const Frame& frame);

}  // namespace kximage
