#pragma once

#include <string>

namespace pictor {

// The unscrambled option text of a command file's bytes; empty when the bytes
// are not a valid scrambled text.
std::string decodeCommandFile(const std::string& bytes);

}  // namespace pictor
