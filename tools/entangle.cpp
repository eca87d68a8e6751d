// entangle TEXT...  prints the scrambled text (the arguments joined by
//                   blanks) with no line end: entangle /a /f:. > pictor.bin
// entangle -d FILE  prints the plain text of a scrambled file.
// Bytes are scrambled and printed as they are given.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "common/entangle.h"
#include "tools/toolargs/tool_options.h"

namespace {

constexpr char kUsage[] = "usage: entangle TEXT...\n       entangle -d FILE\n";

int usage() { return toolargs::refuse_arguments(kUsage); }

int decode_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "entangle: cannot read " << path << '\n';
    return 2;
  }
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto plain = entangle::unscramble_bytes(line);
  if (!plain) {
    std::cerr << "entangle: " << path << " is not a valid scrambled text\n";
    return 1;
  }
  std::cout << *plain << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage, {"-d"});
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc >= 2 && std::string(argv[1]) == "-d") return argc == 3 && lead.first == 2 ? decode_file(argv[2]) : usage();
  if (lead.first >= argc) return usage();
  std::string text = argv[lead.first];
  for (int i = lead.first + 1; i < argc; ++i) text += std::string(" ") + argv[i];
  std::cout << entangle::scramble_bytes(text);
  return std::cout ? 0 : 1;
}
