/*
 * Builds a tree of typed items from descriptor bytes by recursive descent. readDescItem picks a
 * class from the type code, and that class's constructor takes its bytes from the Reader passed
 * down through the recursion. DescObject and DescList call readDescItem for their entries with the
 * depth raised by one. An item must therefore end exactly where the next begins, or everything
 * after it is misread. Once built, the tree is queried through DescObject's typed lookups.
 */
#include "pictor/psd/descriptor.h"

#include <utility>

namespace Psd {
namespace {

// The least bytes one object item takes: a key of one byte (length and the
// byte) and a type code.
constexpr std::int32_t kMinObjectItemBytes = 4 + 1 + 4;
// The least bytes one list element takes: its type code.
constexpr std::int32_t kMinListItemBytes = 4;

// The root is at depth 0, so 64 still passes and 65 throws. This bounds the recursion that nested
// data can cause.
void check_depth(int depth) {
  if (depth > kMaxDescriptorDepth) throw ReadError("descriptor nested too deeply");
}

bool is_key_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The second loop stops at b, so a key of white space alone gives an empty string.
std::string trimmed(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && is_key_space(s[b])) ++b;
  while (e > b && is_key_space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

DescItem::~DescItem() = default;

std::string readDescKey(Reader& r) {
  const std::int32_t length = r.i32();
  if (length < 0) throw ReadError("negative descriptor key length");
  return r.bytes(length == 0 ? 4 : length);
}

DescItemPtr readDescItem(Reader& r, int depth) {
  check_depth(depth);
  const std::string code = r.fourcc();
  if (code == "Objc") return std::make_unique<DescObject>(r, depth);
  if (code == "VlLs") return std::make_unique<DescList>(r, depth);
  if (code == "UntF") return std::make_unique<DescUnit>(r);
  if (code == "TEXT") return std::make_unique<DescText>(r);
  if (code == "doub") return std::make_unique<DescDoub>(r);
  if (code == "long") return std::make_unique<DescLong>(r);
  if (code == "bool") return std::make_unique<DescBool>(r);
  if (code == "enum") return std::make_unique<DescEnum>(r);
  if (code == "tdta") return std::make_unique<DescData>(r);
  return nullptr;
}

DescObject::DescObject(Reader& r, int depth) {
  check_depth(depth);
  const std::int32_t nameLength = r.i32();
  if (nameLength == 0) {
    // For the bytes 00 00 00 00 "null", the zero read here is read again by readDescKey, which
    // then takes "null" as the class id.
    r.seek(r.pos() - 4);
  } else {
    if (nameLength < 0) throw ReadError("negative descriptor name length");
    // Widened before doubling, since a length of 2^30 or more would overflow 32 bits.
    r.skip(std::int64_t{nameLength} * 2);
  }
  classId = readDescKey(r);
  const std::int32_t count = r.i32();
  if (count <= 0) return;
  // Dividing avoids an overflowing product: with 90 bytes left, 10 items pass and 11 throw before
  // the loop starts.
  if (count > r.remaining() / kMinObjectItemBytes) throw ReadError("descriptor item count past the data");
  for (std::int32_t i = 0; i < count; ++i) {
    // Read in its own statement because the key precedes its item in the data; inside the
    // assignment, the item could be read first.
    std::string key = trimmed(readDescKey(r));
    items[std::move(key)] = readDescItem(r, depth + 1);
  }
}

const DescItem* DescObject::find(const std::string& key) const {
  const auto it = items.find(key);
  // The map keeps ownership, so the pointer lasts only as long as the entry.
  return it == items.end() ? nullptr : it->second.get();
}

const DescObject* DescObject::object(const std::string& key) const { return get<DescObject>(key); }
const DescList* DescObject::list(const std::string& key) const { return get<DescList>(key); }
const DescText* DescObject::text(const std::string& key) const { return get<DescText>(key); }
const DescData* DescObject::data(const std::string& key) const { return get<DescData>(key); }
const DescUnit* DescObject::unit(const std::string& key) const { return get<DescUnit>(key); }
const DescEnum* DescObject::enumerated(const std::string& key) const { return get<DescEnum>(key); }

// No conversion between number types: a "doub" item under the key gives nullopt here.
std::optional<std::int32_t> DescObject::long_value(const std::string& key) const {
  const auto* item = get<DescLong>(key);
  return item ? std::optional<std::int32_t>(item->value) : std::nullopt;
}

std::optional<double> DescObject::double_value(const std::string& key) const {
  const auto* item = get<DescDoub>(key);
  return item ? std::optional<double>(item->value) : std::nullopt;
}

std::optional<bool> DescObject::bool_value(const std::string& key) const {
  const auto* item = get<DescBool>(key);
  return item ? std::optional<bool>(item->value) : std::nullopt;
}

DescList::DescList(Reader& r, int depth) {
  check_depth(depth);
  const std::int32_t count = r.i32();
  if (count <= 0) return;
  if (count > r.remaining() / kMinListItemBytes) throw ReadError("descriptor list count past the data");
  // Reserved only after the count check, so a damaged count cannot request memory out of
  // proportion to the data.
  items.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) items.push_back(readDescItem(r, depth + 1));
}

DescUnit::DescUnit(Reader& r) {
  unit = r.fourcc();
  value = r.f64();
}

DescText::DescText(Reader& r) {
  const std::int32_t units = r.i32();
  if (units < 0) throw ReadError("negative descriptor text length");
  const std::int64_t length = std::int64_t{units} * 2;
  // Must come before the loop, which reads through a raw pointer without the reader's own checks.
  if (!r.has(length)) throw ReadError("descriptor text past the data");
  const std::uint8_t* p = r.here();
  text.reserve(static_cast<std::size_t>(length));
  for (std::int64_t i = 0; i < length; i += 2) {
    const std::uint8_t high = p[i];
    const std::uint8_t low = p[i + 1];
    if (high == 0 && low == 0) break;
    // Both bytes are compared, so 00 0D becomes 00 0A while a unit such as 0D 00 is kept.
    if (high == 0 && low == 0x0D) {
      text.push_back('\0');
      text.push_back('\n');
    } else {
      text.push_back(static_cast<char>(high));
      text.push_back(static_cast<char>(low));
    }
  }
  // The loop never moves the reader, so the full length is skipped here even after an early break.
  r.skip(length);
}

DescDoub::DescDoub(Reader& r) : value(r.f64()) {}

DescLong::DescLong(Reader& r) : value(r.i32()) {}

DescBool::DescBool(Reader& r) : value(r.u8() != 0) {}

DescEnum::DescEnum(Reader& r) {
  type = readDescKey(r);
  value = readDescKey(r);
}

DescData::DescData(Reader& r) {
  const std::int32_t length = r.i32();
  if (length < 0) throw ReadError("negative engine data length");
  Reader text = r.sub(length);
  // A fresh state for each block, so no pushed-back character carries over from another one.
  EngineParseState state;
  engineData = parseEngineData(state, text);
}

}  // namespace Psd
