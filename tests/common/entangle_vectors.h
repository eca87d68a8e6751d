#pragma once
// Scrambler vectors worked out by hand from the format: the plain text, its
// ANSI bytes, the random bytes drawn, and the scrambled line. ZEB-Setup's
// scrambler and KX-Pictor's decoder are both held to them.

#include <QByteArray>

#include <string>
#include <vector>

namespace vectors {

struct EntangleVector {
  const char* utf8;
  QByteArray ansi;
  std::vector<unsigned char> random;
  std::string scrambled;
};

inline const std::vector<EntangleVector>& entangle_vectors() {
  static const std::vector<EntangleVector> v = {
      // start 0xAB; check 0x5A -> 'Q'
      {"", QByteArray(), {0xAB}, "KABQ"},
      // start 0x10 -> k 2; (0x41 + 0x22) ^ 0x33 = 0x50; check 221 -> 'H'
      {"A", "A", {0x10, 0x22, 0x33}, "K10223350H"},
      // start 0x02 -> k 3, then 0x40 -> k 2; check 33 -> 'T'
      {"ab", "ab", {0x02, 0xFF, 0x10, 0x20, 0x05, 0x06}, "K02FF102040050661T"},
      // U+00E9 is ANSI 0xE9; start 0x00 -> k 1; check 70 -> 'Q'
      {"é", QByteArray("\xE9"), {0x00, 0x01}, "K0001EBQ"},
      // U+20AC is ANSI 0x80; start 0x03 -> k 1; check 89 -> 'P'
      {"€", QByteArray("\x80"), {0x03, 0x7F}, "K037F80P"},
  };
  return v;
}

// Lines that must unscramble to nothing.
inline const std::vector<std::string>& damaged_lines() {
  static const std::vector<std::string> v = {
      "",              // empty
      "K",             // marker only
      "K00",           // no check character
      "X0001EBQ",      // no marker
      "k0001EBQ",      // marker in the wrong case
      "K0001EB",       // last character removed
      "K0001EBQQ",     // one character added
      "K0001EBR",      // wrong check character
      "K0001EBq",      // check character in the wrong case
      "K0G01EBQ",      // a pair that is not hexadecimal
      "K02FF10T",      // fillers cut short
      "K02FF1020T",    // data pair missing
      "K0001EBQ\r\n",  // a line end behind the check character
      std::string("K00\0Q", 5),
  };
  return v;
}

// A random source that hands out the given bytes in turn.
struct Sequence {
  explicit Sequence(std::vector<unsigned char> b) : bytes(std::move(b)) {}
  unsigned char operator()() { return pos < bytes.size() ? bytes[pos++] : 0; }
  std::vector<unsigned char> bytes;
  size_t pos = 0;
};

}  // namespace vectors
