#pragma once
// What a benchmark's figures were measured on: the cores and how busy the
// machine was when it began.

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace bench {

// "8 cores, load 3.10 2.75 2.02 (1, 5 and 15 minutes)".
inline std::string machine_line() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::to_string(cores) + " cores, load " +
         (one.empty() ? std::string("unknown") : one + " " + five + " " + fifteen + " (1, 5 and 15 minutes)");
}

inline void print_machine() { std::printf("machine: %s\n", machine_line().c_str()); }

}  // namespace bench
