// make-psd-seeds DIR: writes seed files for the PSD fuzz target.

#include <fstream>
#include <iostream>
#include <string>

#include "tests/pictor/psd/rich_template.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-psd-seeds DIR\n";
    return 2;
  }
  const psdtest::Bytes rich = psdtest::rich_template();
  std::ofstream out(std::string(argv[1]) + "/rich.psd", std::ios::binary);
  out.write(reinterpret_cast<const char*>(rich.data()), static_cast<std::streamsize>(rich.size()));
  return out ? 0 : 1;
}
