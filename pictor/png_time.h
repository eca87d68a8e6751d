#pragma once
// The chunk of a PNG file that tells when the file was written (tIME).
// The image library fills it through a clock that is not safe to call on
// several threads at once, so frames made on threads are encoded without it
// and get it here.

#include <ctime>
#include <string>

namespace pictor {

// The PNG with a tIME chunk of `when` (UTC) before its first image data
// chunk, where the library places it; unchanged when it has no image data.
std::string withTimeChunk(const std::string& png, std::time_t when);

}  // namespace pictor
