// entangle TEXT...  prints the scrambled text (the arguments joined by
//                   blanks) with no line end: entangle /a /f:. > pictor.bin
// entangle -d FILE  prints the plain text of a scrambled file.
// Bytes are scrambled and printed as they are given.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "common/entangle.h"

namespace {

int usage() {
  std::cerr << "usage: entangle TEXT...\n       entangle -d FILE\n";
  return 2;
}

int decodeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "entangle: cannot read " << path << '\n';
    return 2;
  }
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto plain = entangle::unscrambleBytes(line);
  if (!plain) {
    std::cerr << "entangle: " << path << " is not a valid scrambled text\n";
    return 1;
  }
  std::cout << *plain << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string first = argv[1];
  if (first == "-d") return argc == 3 ? decodeFile(argv[2]) : usage();
  std::string text = first;
  for (int i = 2; i < argc; ++i) text += std::string(" ") + argv[i];
  std::cout << entangle::scrambleBytes(text);
  return std::cout ? 0 : 1;
}
