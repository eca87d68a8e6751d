#pragma once
// Processor time (user + system) as getrusage counts it.

#include <sys/resource.h>

namespace bench {

// Seconds of RUSAGE_SELF (this process), RUSAGE_CHILDREN (its ended
// children) or RUSAGE_THREAD (the calling thread).
inline double cpu_seconds(int who) {
  rusage use{};
  getrusage(who, &use);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

}  // namespace bench
