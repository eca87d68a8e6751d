/*
 * Holds typed values, turns them into wire bytes and back, and queues bytes. A Variant's type
 * number decides which of its content fields counts, and variant_to_bytes and variant_from_bytes
 * switch on that same number. fixed_size_of gives the byte count that variant_from_bytes needs for
 * a fixed-size type, so these three must agree on every size. ByteQueue removes from the front by
 * moving an offset and gives the space back later.
 */
#include "pellam/socket_buffers.h"

#include "platform/cp1252.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace pellam {

// The integer is stored as scaled: 12.34 arrives as 123400, and to_number divides it by 10000.
Variant Variant::currency(std::int64_t scaledBy10000) {
  Variant v;
  v.type_ = kVbCurrency;
  v.int_ = scaledBy10000;
  return v;
}

Variant Variant::date(double oleDate) {
  Variant v;
  v.type_ = kVbDate;
  v.real_ = oleDate;
  return v;
}

// Only the type is set; the content fields stay zero or empty whatever type is asked for.
Variant Variant::of_type(int type) {
  Variant v;
  v.type_ = type;
  return v;
}

bool Variant::to_number(double* out) const {
  switch (type_) {
    case kVbInteger:
    case kVbLong:
    case kVbByte: *out = static_cast<double>(int_); return true;
    // True counts as -1, the Automation value, although int_ holds 1.
    case kVbBoolean: *out = int_ != 0 ? -1.0 : 0.0; return true;
    case kVbCurrency: *out = static_cast<double>(int_) / 10000.0; return true;
    case kVbSingle:
    case kVbDouble:
    case kVbDate: *out = real_; return true;
    case kVbString: {
      const QString trimmed = text_.trimmed();
      if (trimmed.isEmpty()) return false;
      bool ok = false;
      const double value = trimmed.toDouble(&ok);
      if (!ok || !std::isfinite(value)) return false;
      *out = value;
      return true;
    }
    default: return false;
  }
}

// Runs the conversion itself, so the two can never disagree about what is numeric.
bool Variant::is_numeric() const {
  double unused = 0;
  return to_number(&unused);
}

// The type takes part: an int16 5 and an int32 5 are not equal.
bool Variant::operator==(const Variant& other) const {
  return type_ == other.type_ && int_ == other.int_ && real_ == other.real_ && text_ == other.text_ &&
         bytes_ == other.bytes_;
}

namespace {

// The byte order is fixed whatever the host: int16 258 gives 02 01.
template <typename T>
QByteArray little_endian_bytes(T value) {
  QByteArray out(static_cast<int>(sizeof(T)), '\0');
  qToLittleEndian<T>(value, out.data());
  return out;
}

template <typename T>
T from_little_endian(const QByteArray& bytes) {
  return qFromLittleEndian<T>(bytes.constData());
}

// Copying the bits avoids reading a float through an integer pointer, which the language does not
// allow.
std::uint32_t float_bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::uint64_t double_bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

// For a type without a byte form *out is left untouched.
bool variant_to_bytes(const Variant& value, QByteArray* out) {
  switch (value.type()) {
    case kVbInteger: *out = little_endian_bytes<std::int16_t>(static_cast<std::int16_t>(value.to_int64())); return true;
    case kVbLong: *out = little_endian_bytes<std::int32_t>(static_cast<std::int32_t>(value.to_int64())); return true;
    case kVbSingle:
      *out = little_endian_bytes<std::uint32_t>(float_bits(static_cast<float>(value.to_real())));
      return true;
    case kVbDouble:
    case kVbDate: *out = little_endian_bytes<std::uint64_t>(double_bits(value.to_real())); return true;
    case kVbCurrency: *out = little_endian_bytes<std::int64_t>(value.to_int64()); return true;
    // No length or terminator is added here, so the receiver has to know where the text ends.
    case kVbString: *out = platform::to_ansi(value.to_text()); return true;
    case kVbBoolean: *out = little_endian_bytes<std::uint16_t>(value.to_bool() ? 0xFFFF : 0x0000); return true;
    case kVbByte: *out = QByteArray(1, static_cast<char>(value.to_int64())); return true;
    case kVbByteArray: *out = value.to_bytes(); return true;
    default: return false;
  }
}

int fixed_size_of(int type) {
  switch (type) {
    case kVbByte: return 1;
    case kVbInteger:
    case kVbBoolean: return 2;
    case kVbLong:
    case kVbSingle: return 4;
    case kVbDouble:
    case kVbCurrency:
    case kVbDate: return 8;
    case kVbString:
    case kVbByteArray: return 0;
    default: return -1;
  }
}

Variant variant_from_bytes(int type, const QByteArray& bytes) {
  switch (type) {
    case kVbInteger: return Variant(from_little_endian<std::int16_t>(bytes));
    case kVbLong: return Variant(from_little_endian<std::int32_t>(bytes));
    case kVbSingle: {
      const std::uint32_t bits = from_little_endian<std::uint32_t>(bytes);
      float value = 0;
      std::memcpy(&value, &bits, sizeof value);
      return Variant(value);
    }
    case kVbDouble:
    case kVbDate: {
      const std::uint64_t bits = from_little_endian<std::uint64_t>(bytes);
      double value = 0;
      std::memcpy(&value, &bits, sizeof value);
      return type == kVbDate ? Variant::date(value) : Variant(value);
    }
    case kVbCurrency: return Variant::currency(from_little_endian<std::int64_t>(bytes));
    // Any set bit means true, so 01 00 is accepted as well as FF FF.
    case kVbBoolean: return Variant(from_little_endian<std::uint16_t>(bytes) != 0);
    case kVbByte: return Variant(static_cast<std::uint8_t>(bytes.at(0)));
    case kVbString: return Variant(platform::from_ansi(bytes));
    case kVbByteArray: return Variant(bytes);
    default: return Variant();
  }
}

void ByteQueue::append(const QByteArray& bytes) { append(bytes.constData(), static_cast<int>(bytes.size())); }

void ByteQueue::append(const char* bytes, int count) {
  if (count <= 0) return;
  // Reclaim the consumed front before it dominates the storage.
  if (head_ > 0 && head_ >= size()) {
    // With 1000 bytes stored and 600 consumed, the 400 left are moved to the front. The bytes
    // moved never outnumber those consumed, which keeps the cost per byte low.
    data_.remove(0, head_);
    head_ = 0;
  }
  data_.append(bytes, count);
}

QByteArray ByteQueue::peek(int count) const {
  if (count > size()) count = size();
  if (count <= 0) return QByteArray();
  // A copy of its own, which stays valid when the queue changes.
  return QByteArray(data(), count);
}

void ByteQueue::drop(int count) {
  if (count > size()) count = size();
  if (count <= 0) return;
  head_ += count;
  // Once all is consumed the storage is released and the offset returns to 0.
  if (head_ == static_cast<int>(data_.size())) clear();
}

QByteArray ByteQueue::take(int count) {
  // Taking everything hands the storage over instead of copying it.
  if (head_ == 0 && count >= size() && size() > 0) {
    QByteArray out;
    // The queue gets the empty array in exchange, and head_ is already 0, so it is left empty and
    // consistent.
    out.swap(data_);
    return out;
  }
  QByteArray out = peek(count);
  // Uses the size actually copied, so a count that is negative or too large removes just what is
  // returned.
  drop(static_cast<int>(out.size()));
  return out;
}

void ByteQueue::clear() {
  data_.clear();
  head_ = 0;
}

}  // namespace pellam
