/*
 * Builds two nested formats: binary action descriptors and the text of engine data. The desc_
 * functions return a type code with a body that is already serialised, so a descriptor is put
 * together from its innermost values outwards, and descriptor() joins the finished pieces. Engine
 * data stays a tree of EngineValue until engine_data_text walks it, with write_members,
 * write_inline and write_dict_body calling one another for each level. The resulting text can then
 * be placed in a descriptor with desc_data.
 */
#include "tools/psdwriter/descriptor_writer.h"

#include <charconv>

namespace psdwriter {

// "bounds" is written as 6 and its six bytes, "Txt " as 0 and its four. The 0 stands for the fixed
// length, so a reader does not take it for an empty key.
void write_desc_key(ByteWriter& w, const DescKey& key) {
  if (key.text.size() == 4 && !key.lengthForm) {
    w.u32(0);
  } else {
    w.u32(static_cast<std::uint32_t>(key.text.size()));
  }
  w.text(key.text);
}

// The type code goes out with no length before it and is not checked here; a well-formed item
// needs exactly four characters.
Bytes DescValue::bytes() const {
  ByteWriter w;
  w.text(type);
  w.bytes(body);
  return w.take();
}

Bytes descriptor(const DescKey& classId, const std::vector<DescMember>& items, const std::u16string& name) {
  ByteWriter w;
  w.unicode(name);
  write_desc_key(w, classId);
  w.u32(static_cast<std::uint32_t>(items.size()));
  for (const DescMember& m : items) {
    write_desc_key(w, m.key);
    w.bytes(m.value.bytes());
  }
  return w.take();
}

// The body is a whole descriptor with its own name, class id and count, which is what lets objects
// nest to any depth.
DescValue desc_object(const DescKey& classId, const std::vector<DescMember>& items, const std::u16string& name) {
  return {"Objc", descriptor(classId, items, name)};
}

// The count is not compared with the items: a count of 5 with one item writes 5 and then that
// single item.
DescValue desc_list_with_count(std::int32_t count, const std::vector<DescValue>& items) {
  ByteWriter w;
  w.i32(count);
  for (const DescValue& v : items) w.bytes(v.bytes());
  return {"VlLs", w.take()};
}

DescValue desc_list(const std::vector<DescValue>& items) {
  return desc_list_with_count(static_cast<std::int32_t>(items.size()), items);
}

// The unit has no length field either, so a four-character unit gives a body of twelve bytes with
// the eight of the double.
DescValue desc_unit(const std::string& unit, double value) {
  ByteWriter w;
  w.text(unit);
  w.f64(value);
  return {"UntF", w.take()};
}

// The count is in UTF-16 units, not bytes or characters: a character beyond U+FFFF counts as two.
// No terminating zero is added; a caller who wants one includes it in the units.
DescValue desc_text_with_count(std::int32_t count, const std::u16string& units) {
  ByteWriter w;
  w.i32(count);
  for (const char16_t c : units) w.u16(static_cast<std::uint16_t>(c));
  return {"TEXT", w.take()};
}

DescValue desc_text(const std::u16string& text) {
  return desc_text_with_count(static_cast<std::int32_t>(text.size()), text);
}

DescValue desc_doub(double value) {
  ByteWriter w;
  w.f64(value);
  return {"doub", w.take()};
}

DescValue desc_long(std::int32_t value) {
  ByteWriter w;
  w.i32(value);
  return {"long", w.take()};
}

// Takes the raw byte so that values other than 0 and 1 can be written too.
DescValue desc_bool_byte(std::uint8_t byte) { return {"bool", Bytes{byte}}; }

DescValue desc_bool(bool value) { return desc_bool_byte(value ? 1 : 0); }

DescValue desc_enum(const DescKey& type, const DescKey& value) {
  ByteWriter w;
  write_desc_key(w, type);
  write_desc_key(w, value);
  return {"enum", w.take()};
}

DescValue desc_data(const std::string& engineText) {
  ByteWriter w;
  w.u32(static_cast<std::uint32_t>(engineText.size()));
  w.text(engineText);
  return {"tdta", w.take()};
}

DescValue desc_raw(const std::string& typeCode, Bytes body) { return {typeCode, std::move(body)}; }

// Engine data.

EngineValue EngineValue::integer(std::int32_t v) { return token(std::to_string(v)); }

EngineValue EngineValue::real(double v) { return token(engine_real(v)); }

EngineValue EngineValue::boolean(bool v) { return token(v ? "true" : "false"); }

// Keeps the escaped form, so write_inline can append it unchanged, just as it does a token.
EngineValue EngineValue::string(const std::u16string& s) {
  EngineValue v;
  v.kind = Kind::kString;
  v.text = engine_string(s);
  return v;
}

EngineValue EngineValue::token(std::string text) {
  EngineValue v;
  v.kind = Kind::kToken;
  v.text = std::move(text);
  return v;
}

EngineValue EngineValue::dict(std::vector<std::pair<std::string, EngineValue>> members) {
  EngineValue v;
  v.kind = Kind::kDict;
  v.members = std::move(members);
  return v;
}

EngineValue EngineValue::array(std::vector<EngineValue> elements) {
  EngineValue v;
  v.kind = Kind::kArray;
  v.elements = std::move(elements);
  return v;
}

std::string engine_string(const std::u16string& s) {
  std::string out = "(\xFE\xFF";
  const auto put = [&out](unsigned char b) {
    // The test is on bytes, not characters, so either half of a unit can need the backslash:
    // U+2829 is written as 5C 28 5C 29.
    if (b == 0x28 || b == 0x29 || b == 0x5C) out.push_back('\\');
    out.push_back(static_cast<char>(b));
  };
  for (const char16_t c : s) {
    put(static_cast<unsigned char>(c >> 8));
    put(static_cast<unsigned char>(c & 0xFF));
  }
  out.push_back(')');
  return out;
}

std::string engine_real(double v) {
  // Also catches negative zero, which would otherwise end up as "-.0".
  if (v == 0) return "0.0";
  char buf[400];
  // Fixed notation keeps exponents out, and without a precision to_chars gives the shortest digits
  // that read back as the same double. The largest doubles take 309 digits this way, hence the big
  // buffer.
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, res.ptr);
  if (s.find('.') == std::string::npos) s += ".0";
  // Only a zero in front of the point goes: 0.5 becomes ".5" and -0.25 becomes "-.25", while 10.5
  // does not start with "0." and stays.
  if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
  if (s.compare(0, 3, "-0.") == 0) s.erase(1, 1);
  return s;
}

namespace {

std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

void write_members(std::string& out, const EngineMembers& members, int indent);

// Leaves no line break after ">>"; the callers add it where one is wanted.
void write_dict_body(std::string& out, const EngineMembers& members, int indent) {
  out += tabs(indent) + "<<\n";
  write_members(out, members, indent + 1);
  out += tabs(indent) + ">>";
}

// Looks at direct elements only; a dictionary inside a nested array does not make the outer array
// multi-line.
bool holds_dict(const EngineValue& v) {
  for (const EngineValue& e : v.elements) {
    if (e.kind == EngineValue::Kind::kDict) return true;
  }
  return false;
}

// A value that follows its name on the same line (or an array element).
void write_inline(std::string& out, const EngineValue& v, int indent) {
  switch (v.kind) {
    case EngineValue::Kind::kToken:
    case EngineValue::Kind::kString: out += v.text; return;
    case EngineValue::Kind::kDict:
      out += "\n";
      write_dict_body(out, v.members, indent);
      return;
    case EngineValue::Kind::kArray:
      if (holds_dict(v)) {
        out += "[\n";
        for (const EngineValue& e : v.elements) {
          // Dictionary elements bypass write_inline, which would put an extra line break before
          // each "<<".
          if (e.kind == EngineValue::Kind::kDict) {
            write_dict_body(out, e.members, indent);
          } else {
            out += tabs(indent);
            write_inline(out, e, indent);
          }
          out += "\n";
        }
        out += tabs(indent) + "]";
      } else {
        out += "[";
        for (const EngineValue& e : v.elements) {
          out += " ";
          write_inline(out, e, indent);
        }
        out += " ]";
      }
      return;
  }
}

// Members keep the order of the vector, and a name given twice is written twice.
void write_members(std::string& out, const EngineMembers& members, int indent) {
  for (const auto& [name, value] : members) {
    out += tabs(indent) + "/" + name;
    // A dictionary starts on the next line, so a space here would be left trailing after the name.
    if (value.kind != EngineValue::Kind::kDict) out += " ";
    write_inline(out, value, indent);
    out += "\n";
  }
}

}  // namespace

std::string engine_data_text(const EngineMembers& root) {
  std::string out = "\n\n";
  write_dict_body(out, root, 0);
  return out;
}

}  // namespace psdwriter
