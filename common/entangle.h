#pragma once
// Reversible text scrambler: a short text into a line of hexadecimal pairs
// that cannot be read at a glance, and back. Not encryption.
//
// Line: marker, start byte, then per plain byte k filler bytes and one data
// byte (all as two upper-case hex digits), then one check character.
//   k      = 1 + (previous mod 3), previous = start byte, then the last data byte
//   data   = (plain + first filler) XOR last filler            (mod 256)
//   check  = check + last filler + data (mod 256), starting at 0x5A
//   check character = 'G' + (check mod 20)

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace entangle {

inline constexpr char kMarker = 'K';
inline constexpr unsigned kCheckStart = 0x5A;

inline int filler_count(unsigned char previous) { return 1 + previous % 3; }
inline unsigned next_check(unsigned check, unsigned char lastFiller, unsigned char data) {
  return (check + lastFiller + data) % 256;
}
inline char check_char(unsigned check) { return static_cast<char>('G' + check % 20); }

using RandomByte = std::function<unsigned char()>;

// Scrambles single bytes with the given random source.
std::string scramble_bytes(const std::string& plain, const RandomByte& random);

// Scrambles with a freshly seeded random source.
std::string scramble_bytes(const std::string& plain);

// The plain bytes, or nothing when the line does not follow the format
// (marker, pairs, length or check character).
std::optional<std::string> unscramble_bytes(const std::string& line);

}  // namespace entangle

// The text's ANSI codes scrambled; a different line at every call.
QString EntangleText(const QString& plain);

// The plain text of a scrambled line; empty when the line is not valid.
QString UntangleText(const QString& line);
