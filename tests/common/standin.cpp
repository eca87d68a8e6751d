// A stand-in program for tests. Its behaviour follows the name it is called
// by (argv[0] without folder and ".exe") and files in its working folder:
//   standin.log         one line per call: name, then each argument, TAB-separated
//   NAME.exitcode       exit with this code
//   NAME.sleep          sleep this many milliseconds first
//   NAME.writes         lines "FILE<TAB>TEXT": write TEXT + CR LF to FILE
//   NAME.snapshot       also log "files" and the sorted names in the folder

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_name.h"

namespace {

bool read_number(const std::string& file, long& value) {
  std::ifstream in(file);
  return static_cast<bool>(in >> value);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = testsupport::program_name(argv[0]);
  long value = 0;
  if (read_number(name + ".sleep", value)) std::this_thread::sleep_for(std::chrono::milliseconds(value));
  {
    std::ofstream log("standin.log", std::ios::app | std::ios::binary);
    log << name;
    for (int i = 1; i < argc; ++i) log << '\t' << argv[i];
    log << '\n';
    if (std::filesystem::exists(name + ".snapshot")) {
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      log << "files";
      for (const auto& n : names) log << '\t' << n;
      log << '\n';
    }
  }
  std::ifstream writes(name + ".writes");
  std::string line;
  while (std::getline(writes, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::ofstream out(line.substr(0, tab), std::ios::binary | std::ios::trunc);
    out << line.substr(tab + 1) << "\r\n";
  }
  return read_number(name + ".exitcode", value) ? static_cast<int>(value) : 0;
}
