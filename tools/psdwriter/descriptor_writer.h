#pragma once
// Test-side writers of action descriptors and of text-engine data, shaped as
// Photoshop writes them, with raw forms for damaged and unusual input.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/psdwriter/psd_writer.h"

namespace psdwriter {

// A key, class id or enumeration value. A four-character key is written as
// length 0 and its four bytes, any other as its length and bytes;
// with_length() forces the length form for four characters too.
struct DescKey {
  DescKey(const char* s) : text(s) {}
  DescKey(std::string s) : text(std::move(s)) {}
  static DescKey with_length(std::string s) {
    DescKey k(std::move(s));
    k.lengthForm = true;
    return k;
  }
  std::string text;
  bool lengthForm = false;
};

void write_desc_key(ByteWriter& w, const DescKey& key);

// One item: its four-character type code and the bytes after the code.
struct DescValue {
  std::string type;
  Bytes body;
  Bytes bytes() const;  // type code and body
};

struct DescMember {
  DescKey key;
  DescValue value;
};

// The name Photoshop gives its descriptors: one unit, U+0000.
inline std::u16string default_desc_name() { return std::u16string(1, u'\0'); }

// The bytes of a descriptor as it starts a block: the Unicode name, class
// id, item count and items. An empty name writes the length 0.
Bytes descriptor(const DescKey& classId, const std::vector<DescMember>& items,
                 const std::u16string& name = default_desc_name());

DescValue desc_object(const DescKey& classId, const std::vector<DescMember>& items,
                      const std::u16string& name = default_desc_name());
DescValue desc_list(const std::vector<DescValue>& items);
// A list whose count field says `count`, whatever follows.
DescValue desc_list_with_count(std::int32_t count, const std::vector<DescValue>& items);
DescValue desc_unit(const std::string& unit, double value);
DescValue desc_text(const std::u16string& text);
// A text whose count field says `count`, followed by `units`.
DescValue desc_text_with_count(std::int32_t count, const std::u16string& units);
DescValue desc_doub(double value);
DescValue desc_long(std::int32_t value);
DescValue desc_bool(bool value);
DescValue desc_bool_byte(std::uint8_t byte);
DescValue desc_enum(const DescKey& type, const DescKey& value);
// "tdta": the byte count and the text bytes.
DescValue desc_data(const std::string& engineText);
// Any type code with the given bytes after it: unknown codes and damaged
// bodies.
DescValue desc_raw(const std::string& typeCode, Bytes body = {});

// Text-engine data.
class EngineValue {
 public:
  enum class Kind { kToken, kString, kDict, kArray };

  static EngineValue integer(std::int32_t v);
  static EngineValue real(double v);
  static EngineValue boolean(bool v);
  static EngineValue string(const std::u16string& s);
  // Written as it stands: names, odd tokens.
  static EngineValue token(std::string text);
  // Member names without their "/".
  static EngineValue dict(std::vector<std::pair<std::string, EngineValue>> members);
  static EngineValue array(std::vector<EngineValue> elements);

  Kind kind = Kind::kToken;
  std::string text;  // the token, or the string's written form
  std::vector<std::pair<std::string, EngineValue>> members;
  std::vector<EngineValue> elements;
};

using EngineMembers = std::vector<std::pair<std::string, EngineValue>>;

// The whole text of a root dictionary, formatted as Photoshop does:
// "\n\n<<\n\t/Name value\n...>>", nested dictionaries on their own lines,
// arrays of scalars "[ a b ]", arrays of dictionaries one per line.
std::string engine_data_text(const EngineMembers& root);

// "(" FE FF and the UTF-16BE units, a backslash before every byte 0x28, 0x29
// and 0x5C, then ")".
std::string engine_string(const std::u16string& s);

// A real as Photoshop writes it: always with a decimal point, no leading
// zero before it ("1.0", ".5", "-.25", "0.0").
std::string engine_real(double v);

}  // namespace psdwriter
