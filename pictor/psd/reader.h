#pragma once
// A bounded big-endian reader over bytes held in memory. Every read checks
// the end first and throws ReadError instead of passing it, so damaged
// counts and lengths cannot lead a read outside the buffer. A length-prefixed
// block is read through sub(), a reader over exactly its bytes.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Psd {

struct ReadError : std::runtime_error {
  explicit ReadError(const char* what) : std::runtime_error(what) {}
};

class Reader {
 public:
  Reader() = default;
  Reader(const std::uint8_t* data, std::int32_t size, std::int64_t origin = 0)
      : data_(data), size_(size < 0 ? 0 : size), origin_(origin) {}
  explicit Reader(const std::vector<std::uint8_t>& bytes)
      : Reader(bytes.data(), static_cast<std::int32_t>(bytes.size())) {}

  std::int32_t pos() const { return pos_; }
  std::int32_t size() const { return size_; }
  std::int32_t remaining() const { return size_ - pos_; }
  bool at_end() const { return pos_ >= size_; }
  bool has(std::int64_t n) const { return n >= 0 && n <= remaining(); }
  const std::uint8_t* here() const { return data_ + pos_; }

  void seek(std::int64_t p) {
    if (p < 0 || p > size_) throw ReadError("position outside the data");
    pos_ = static_cast<std::int32_t>(p);
  }
  void skip(std::int64_t n) {
    need(n);
    pos_ += static_cast<std::int32_t>(n);
  }
  // The position counted from the start of the outermost buffer.
  std::int64_t absolute_pos() const { return origin_ + pos_; }

  // Makes the absolute position even; the pad byte must be there.
  void align_even() {
    if (absolute_pos() % 2 != 0) skip(1);
  }
  // The same, but at the end of the data nothing is skipped.
  void align_even_if_room() {
    if (absolute_pos() % 2 != 0 && pos_ < size_) ++pos_;
  }

  std::uint8_t u8() {
    need(1);
    return data_[pos_++];
  }
  std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
  std::uint16_t u16() {
    need(2);
    const auto v = static_cast<std::uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    need(4);
    const std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) << 24 |
                            static_cast<std::uint32_t>(data_[pos_ + 1]) << 16 |
                            static_cast<std::uint32_t>(data_[pos_ + 2]) << 8 | data_[pos_ + 3];
    pos_ += 4;
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::uint64_t u64() {
    const std::uint64_t hi = u32();
    return hi << 32 | u32();
  }
  double f64();

  std::string bytes(std::int64_t n) {
    need(n);
    std::string out(reinterpret_cast<const char*>(data_ + pos_), static_cast<std::size_t>(n));
    pos_ += static_cast<std::int32_t>(n);
    return out;
  }
  std::vector<std::uint8_t> block(std::int64_t n) {
    need(n);
    std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + n);
    pos_ += static_cast<std::int32_t>(n);
    return out;
  }
  std::string fourcc() { return bytes(4); }

  // True when the next bytes equal `text`; reads nothing.
  bool peek_equals(const char* text) const;

  // A reader over exactly the next n bytes; this reader moves past them.
  Reader sub(std::int64_t n) {
    need(n);
    Reader r(data_ + pos_, static_cast<std::int32_t>(n), absolute_pos());
    pos_ += static_cast<std::int32_t>(n);
    return r;
  }

 private:
  void need(std::int64_t n) const {
    if (!has(n)) throw ReadError("read past the end of the data");
  }

  const std::uint8_t* data_ = nullptr;
  std::int32_t size_ = 0;
  std::int64_t origin_ = 0;
  std::int32_t pos_ = 0;
};

}  // namespace Psd
