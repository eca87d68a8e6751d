#pragma once
// The chunk of a PNG file that tells when the file was written (tIME), and
// the writing of a chunk.
// The image library fills it through a clock that is not safe to call on
// several threads at once, so frames made on threads are encoded without it
// and get it here.

#include <cstdint>
#include <ctime>
#include <string>

namespace pictor {

// The PNG with a tIME chunk of `when` (UTC) before its first image data
// chunk, where the library places it; unchanged when it has no image data.
std::string with_time_chunk(const std::string& png, std::time_t when);

// Appends `v` as PNG writes numbers (four bytes, the highest first).
void append_png_number(std::string& out, std::uint32_t v);

// Appends a whole chunk: its length, type, data and check sum.
void append_png_chunk(std::string& out, const char* type, const std::string& data);

}  // namespace pictor
