/*
 * Rebuilds doubles from eight big-endian bytes and compares upcoming bytes in place, answering
 * false near the end instead of throwing.
 */
#include "pictor/psd/reader.h"

#include <cstring>

namespace Psd {

double Reader::f64() {
  const std::uint64_t bits = u64();
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

bool Reader::peek_equals(const char* text) const {
  const auto n = static_cast<std::int64_t>(std::strlen(text));
  return has(n) && std::memcmp(data_ + pos_, text, static_cast<std::size_t>(n)) == 0;
}

}  // namespace Psd
