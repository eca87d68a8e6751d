/*
 * Turns bytes into a checked line of hexadecimal pairs and back. Both directions carry the same
 * two running values, the previous data byte, which sets the number of fillers, and the check sum,
 * so they must update them in the same order. The QString functions at the end wrap this with the
 * ANSI conversion.
 */
#include "common/entangle.h"

#include <chrono>
#include <random>

#include "platform/cp1252.h"

namespace entangle {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void append_hex(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the pairs of a line one after another; never reads past the end.
class PairReader {
 public:
  // Keeps a reference, so the line must outlive the reader. `start` must not exceed the line's
  // length, or remaining() wraps round; unscramble_bytes tests for the marker first.
  explicit PairReader(const std::string& line, size_t start) : line_(line), pos_(start) {}

  size_t remaining() const { return line_.size() - pos_; }

  // The next pair's byte; nothing when fewer than two characters remain or a
  // digit is not hexadecimal.
  std::optional<unsigned char> next() {
    if (remaining() < 2) return std::nullopt;
    const int hi = hex_digit(line_[pos_]);
    const int lo = hex_digit(line_[pos_ + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    pos_ += 2;
    return static_cast<unsigned char>(hi * 16 + lo);
  }

  char last() const { return line_.back(); }

 private:
  const std::string& line_;
  size_t pos_;
};

}  // namespace

std::string scramble_bytes(const std::string& plain, const RandomByte& random) {
  std::string out(1, kMarker);
  // Random bytes are drawn in the order they stand in the line, so a fixed source gives a fixed
  // line.
  unsigned char previous = random();
  append_hex(out, previous);
  unsigned check = kCheckStart;
  for (const char c : plain) {
    const int k = filler_count(previous);
    unsigned char first = 0;
    unsigned char last = 0;
    for (int i = 0; i < k; ++i) {
      last = random();
      if (i == 0) first = last;
      append_hex(out, last);
    }
    // With start byte 01 there are two fillers, say 10 and 22. Plain 41 gives (41 + 10) XOR 22 =
    // 73, all in hexadecimal; the check becomes 5A + 22 + 73 = EF, which is 239, and 239 mod 20 =
    // 19 gives 'Z'. The line is "K01102273Z".
    const unsigned char data = static_cast<unsigned char>((static_cast<unsigned char>(c) + first) ^ last);
    append_hex(out, data);
    check = next_check(check, last, data);
    previous = data;
  }
  out += check_char(check);
  return out;
}

std::string scramble_bytes(const std::string& plain) {
  std::random_device device;
  const auto clock = static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  std::mt19937 generator(clock ^ device());
  return scramble_bytes(plain, [&generator] { return static_cast<unsigned char>(generator() & 0xFF); });
}

std::optional<std::string> unscramble_bytes(const std::string& line) {
  if (line.empty() || line[0] != kMarker) return std::nullopt;
  PairReader pairs(line, 1);
  const auto start = pairs.next();
  if (!start) return std::nullopt;
  unsigned char previous = *start;
  unsigned check = kCheckStart;
  std::string plain;
  // Stops at the single check character. Check characters run from 'G' to 'Z', so none can pass
  // for a hexadecimal digit.
  while (pairs.remaining() > 1) {
    const int k = filler_count(previous);
    std::optional<unsigned char> first = pairs.next();
    // With one filler the loop below does not run, and the same byte serves as first and last.
    std::optional<unsigned char> last = first;
    for (int i = 1; i < k && last; ++i) last = pairs.next();
    const std::optional<unsigned char> data = pairs.next();
    if (!first || !last || !data) return std::nullopt;
    plain += static_cast<char>((*data ^ *last) - *first);
    check = next_check(check, *last, *data);
    previous = *data;
  }
  if (pairs.remaining() != 1 || pairs.last() != check_char(check)) return std::nullopt;
  return plain;
}

}  // namespace entangle

QString EntangleText(const QString& plain) {
  const QByteArray ansi = platform::to_ansi(plain);
  return QString::fromLatin1(QByteArray::fromStdString(entangle::scramble_bytes(ansi.toStdString())));
}

QString UntangleText(const QString& line) {
  // Tested before toLatin1(), which would replace characters it cannot represent.
  for (const QChar c : line) {
    if (c.unicode() > 0x7F) return QString();
  }
  const auto plain = entangle::unscramble_bytes(line.toLatin1().toStdString());
  // An empty plain text also has a valid line, so an empty result alone does not prove the line
  // invalid.
  if (!plain) return QString();
  return platform::from_ansi(QByteArray::fromStdString(*plain));
}
