#pragma once
// PNG files compared chunk by chunk, leaving out the chunks that hold the
// time of writing (tIME and the "date:" texts): two writes of one frame
// differ in nothing else.

#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

struct Chunk {
  std::string type;
  std::string data;
  bool operator==(const Chunk& o) const { return type == o.type && data == o.data; }
};

inline std::vector<Chunk> timeless_chunks(const std::string& png) {
  std::vector<Chunk> out;
  if (png.size() < 8) return out;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + i])); };
    const std::size_t length = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    if (at + 12 + length > png.size()) break;
    Chunk c{png.substr(at + 4, 4), png.substr(at + 8, length)};
    at += 12 + length;
    if (c.type == "tIME" || (c.type == "tEXt" && c.data.rfind("date:", 0) == 0)) continue;
    out.push_back(std::move(c));
  }
  return out;
}

// The chunk types in order, with a blank between two.
inline std::string chunkTypes(const std::string& png) {
  std::string out;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + i])); };
    const std::size_t length = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    out += (out.empty() ? "" : " ") + png.substr(at + 4, 4);
    at += 12 + length;
  }
  return out;
}

}  // namespace pngtest
