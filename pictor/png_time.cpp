#include "pictor/png_time.h"

#include <zlib.h>

#include <cstdint>

namespace pictor {

namespace {

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

// The offset of the first IDAT chunk, or npos.
std::size_t firstImageData(const std::string& png) {
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(png[at + i]);
    if (png.compare(at + 4, 4, "IDAT") == 0) return at;
    if (length > png.size() - at - 12) break;
    at += 12 + length;
  }
  return std::string::npos;
}

}  // namespace

std::string withTimeChunk(const std::string& png, std::time_t when) {
  const std::size_t at = firstImageData(png);
  if (at == std::string::npos) return png;
  std::tm utc{};
  gmtime_r(&when, &utc);
  std::string chunk = "tIME";
  const int year = utc.tm_year + 1900;
  chunk += static_cast<char>(year >> 8 & 0xFF);
  chunk += static_cast<char>(year & 0xFF);
  for (const int v : {utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec}) chunk += static_cast<char>(v);
  std::string out = png.substr(0, at);
  put32(out, 7);
  out += chunk;
  put32(out, static_cast<std::uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()))));
  out.append(png, at, std::string::npos);
  return out;
}

}  // namespace pictor
