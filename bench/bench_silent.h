#pragma once
// Standard output sent nowhere while an object lives: the lines that 7z
// writes (the batch runner passes them on) stay out of a benchmark's report.

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

class SilentOutput {
 public:
  SilentOutput() : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~SilentOutput() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  SilentOutput(const SilentOutput&) = delete;
  SilentOutput& operator=(const SilentOutput&) = delete;

 private:
  int saved_;
};

}  // namespace bench
