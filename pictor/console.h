#pragma once
// Console input of the interactive run. Never waits when standard input is
// not a terminal or is closed.

#include <ostream>
#include <streambuf>

namespace pictor {

// The run's console output, passed on to another stream as it is written,
// that remembers whether its last line is still open.
class ConsoleOutput : public std::ostream {
 public:
  explicit ConsoleOutput(std::ostream& target);
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Ends the last line unless it already ended (or nothing was written),
  // so the next program's output starts on a line of its own.
  void end_line();

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::streambuf* target) : target_(target) {}
    bool line_open() const { return lineOpen_; }

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    std::streambuf* target_;
    bool lineOpen_ = false;
  };
  Buffer buffer_;
};

// One non-blank character of the answer, or 0 when there is none.
char read_answer();

// Waits for one key on a terminal; returns at once otherwise.
void wait_for_key();

}  // namespace pictor
