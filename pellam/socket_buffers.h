#pragma once
// Values and bytes of the socket component: a small variant with the
// Automation type numbers, its conversion to and from bytes, and the byte
// queue that serves as send and receive buffer.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace pellam {

// Type numbers of values (the Automation variant type codes).
enum VarType : int {
  kVbEmpty = 0,
  kVbNull = 1,
  kVbInteger = 2,   // int16
  kVbLong = 3,      // int32
  kVbSingle = 4,    // float
  kVbDouble = 5,    // double
  kVbCurrency = 6,  // 64-bit integer, value times 10000
  kVbDate = 7,      // the date's double
  kVbString = 8,    // text, ANSI bytes on the wire
  kVbObject = 9,
  kVbBoolean = 11,  // 16 bits: true FF FF, false 00 00
  kVbVariant = 12,
  kVbByte = 17,
  kVbByteArray = 8209,
};

// A typed value. A default-constructed Variant is Empty (type 0); a value of
// any other type, even an empty string, is typed.
class Variant {
 public:
  Variant() = default;
  Variant(std::int16_t v) : type_(kVbInteger), int_(v) {}
  Variant(std::int32_t v) : type_(kVbLong), int_(v) {}
  Variant(float v) : type_(kVbSingle), real_(v) {}
  Variant(double v) : type_(kVbDouble), real_(v) {}
  Variant(bool v) : type_(kVbBoolean), int_(v ? 1 : 0) {}
  Variant(std::uint8_t v) : type_(kVbByte), int_(v) {}
  Variant(const QString& v) : type_(kVbString), text_(v) {}
  Variant(const char* v) : type_(kVbString), text_(QString::fromUtf8(v)) {}
  Variant(const QByteArray& v) : type_(kVbByteArray), bytes_(v) {}

  static Variant currency(std::int64_t scaledBy10000);
  static Variant date(double oleDate);
  // A value of a type without content here (Null, Object, ...): for callers
  // that pass such values through.
  static Variant of_type(int type);

  int type() const { return type_; }
  bool is_empty() const { return type_ == kVbEmpty; }

  // Numeric: a number type, or a string that holds one number (blanks
  // around it allowed). Empty is not numeric.
  bool is_numeric() const;
  // The value as a number; false when not numeric.
  bool to_number(double* out) const;

  std::int64_t to_int64() const { return int_; }  // int16, int32, byte, bool, currency
  double to_real() const { return real_; }        // float, double, date
  bool to_bool() const { return int_ != 0; }
  const QString& to_text() const { return text_; }
  const QByteArray& to_bytes() const { return bytes_; }

  bool operator==(const Variant& other) const;
  bool operator!=(const Variant& other) const { return !(*this == other); }

 private:
  int type_ = kVbEmpty;
  std::int64_t int_ = 0;
  double real_ = 0;
  QString text_;
  QByteArray bytes_;
};

// The bytes of a value (little-endian numbers, ANSI text); false for a type
// that has no byte form.
bool variant_to_bytes(const Variant& value, QByteArray* out);

// The size of a fixed-size type, 0 for string and byte array, -1 for a type
// that cannot be received.
int fixed_size_of(int type);

// The value of `type` that `bytes` encode; `bytes` holds exactly the type's
// size for fixed-size types.
Variant variant_from_bytes(int type, const QByteArray& bytes);

// A first-in first-out byte buffer with cheap removal at the front.
class ByteQueue {
 public:
  int size() const { return static_cast<int>(data_.size()) - head_; }
  bool is_empty() const { return size() == 0; }
  const char* data() const { return data_.constData() + head_; }

  void append(const QByteArray& bytes);
  void append(const char* bytes, int count);
  // The first `count` bytes (at most size()).
  QByteArray peek(int count) const;
  // Removes the first `count` bytes (at most size()).
  void drop(int count);
  QByteArray take(int count);
  void clear();

 private:
  QByteArray data_;
  int head_ = 0;
};

}  // namespace pellam
