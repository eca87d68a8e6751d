/*
 * Forwards output to a target stream's buffer while tracking whether the last line is still open,
 * and reads answers and key presses from standard input. Without a target, output is dropped but
 * reported as written.
 */
#include "pictor/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>

namespace pictor {

namespace {

// The next byte of standard input, or -1 at its end; without a terminal only
// what is already there (or arrives at once) is read.
int next_byte() {
  if (!isatty(STDIN_FILENO)) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // Waits at most 100 ms; a hang-up also goes on to read, which returns leftover bytes or the
    // end.
    if (poll(&p, 1, 100) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return -1;
  }
  unsigned char c = 0;
  return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

}  // namespace

// The base is built before buffer_, so it starts with none; rdbuf then attaches it and clears the
// error state.
ConsoleOutput::ConsoleOutput(std::ostream& target) : std::ostream(nullptr), buffer_(target.rdbuf()) { rdbuf(&buffer_); }

void ConsoleOutput::end_line() {
  if (buffer_.line_open()) *this << '\n';
  flush();
}

ConsoleOutput::Buffer::int_type ConsoleOutput::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  lineOpen_ = traits_type::to_char_type(c) != '\n';
  return target_ ? target_->sputc(traits_type::to_char_type(c)) : c;
}

std::streamsize ConsoleOutput::Buffer::xsputn(const char* s, std::streamsize n) {
  if (n <= 0) return 0;
  // Only the last character counts: "a\nb" leaves the line open.
  lineOpen_ = s[n - 1] != '\n';
  return target_ ? target_->sputn(s, n) : n;
}

int ConsoleOutput::Buffer::sync() { return target_ ? target_->pubsync() : 0; }

char read_answer() {
  for (int c = next_byte(); c >= 0; c = next_byte()) {
    // Skips leading blanks, so " \ny" gives 'y'.
    if (!std::isspace(c)) return static_cast<char>(c);
  }
  return 0;
}

void wait_for_key() {
  if (!isatty(STDIN_FILENO)) return;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  // Without ICANON one key ends the read, no Enter needed.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char c = 0;
  (void)!read(STDIN_FILENO, &c, 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace pictor
