/*
 * Writes PNG chunks and walks over them to insert a time chunk; a chunk is copied whole, so those
 * already present keep their check sums.
 */
#include "pictor/png_time.h"

#include <zlib.h>

#include <cstdint>

namespace pictor {

namespace {

// The offset of the first IDAT chunk, or npos.
std::size_t first_image_data(const std::string& png) {
  // Chunks start after the 8-byte signature; each takes 12 bytes besides its data: length, type
  // and check sum.
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(png[at + i]);
    if (png.compare(at + 4, 4, "IDAT") == 0) return at;
    // The loop condition keeps this subtraction from wrapping, and a length past the end stops the
    // walk.
    if (length > png.size() - at - 12) break;
    at += 12 + length;
  }
  return std::string::npos;
}

}  // namespace

std::string with_time_chunk(const std::string& png, std::time_t when) {
  const std::size_t at = first_image_data(png);
  if (at == std::string::npos) return png;
  std::tm utc{};
  gmtime_r(&when, &utc);
  std::string data;
  // Two bytes, high first: 2024 is stored as 7 and 232.
  const int year = utc.tm_year + 1900;
  data += static_cast<char>(year >> 8 & 0xFF);
  data += static_cast<char>(year & 0xFF);
  for (const int v : {utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec}) data += static_cast<char>(v);
  std::string out = png.substr(0, at);
  append_png_chunk(out, "tIME", data);
  out.append(png, at, std::string::npos);
  return out;
}

void append_png_number(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

void append_png_chunk(std::string& out, const char* type, const std::string& data) {
  append_png_number(out, static_cast<std::uint32_t>(data.size()));
  // The check sum covers type and data but not the length, so it starts here.
  const std::size_t start = out.size();
  out.append(type, 4);
  out += data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
  append_png_number(out, static_cast<std::uint32_t>(crc));
}

}  // namespace pictor
