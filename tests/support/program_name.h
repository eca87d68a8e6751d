#pragma once
// The name a test program was called by: argv[0] without its folder and a
// final ".exe" (stand-ins act by the name they are called by).

#include <string>

namespace testsupport {

inline std::string program_name(const char* argv0) {
  std::string name = argv0;
  const auto slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return name;
}

}  // namespace testsupport
