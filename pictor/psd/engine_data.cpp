#include "pictor/psd/engine_data.h"

#include <locale.h>
#include <stdlib.h>

#include <limits>
#include <utility>

namespace Psd {
namespace {

constexpr int kTab = 9;
constexpr int kLineFeed = 10;
constexpr int kReturn = 13;
constexpr int kSpace = 32;

// Characters are single bytes taken as signed 8-bit values. Every read goes
// through the reader, so running out of data throws ReadError.
class Source {
 public:
  Source(EngineParseState& state, Reader& r) : state_(state), r_(r) {}

  int get() {
    if (state_.pushedBack) {
      state_.pushedBack = false;
      return state_.current;
    }
    state_.current = r_.i8();
    return state_.current;
  }
  int peek() {
    const int c = get();
    state_.pushedBack = true;
    return c;
  }
  void skip_white() {
    int c = 0;
    do {
      c = get();
    } while (c == kTab || c == kLineFeed || c == kSpace);
    state_.pushedBack = true;
  }
  // Up to a blank or a line feed, which is consumed and not part of it.
  std::string word() {
    std::string w;
    for (;;) {
      const int c = get();
      if (c == kSpace || c == kLineFeed) return w;
      w.push_back(static_cast<char>(c));
    }
  }
  void skip_one() { get(); }

  // After a peek: true when a dictionary opens here ("<<"), false for a hex
  // string ("<" and a digit).
  bool dictionary_ahead() const { return r_.peek_equals("<"); }

  // The unread bytes start with FE FF; consumes them when they do.
  bool take_byte_order_mark() {
    if (!r_.peek_equals("\xFE\xFF")) return false;
    r_.skip(2);
    return true;
  }

  void restart() {
    state_.pushedBack = false;
    state_.current = -1;
  }

 private:
  EngineParseState& state_;
  Reader& r_;
};

void check_depth(int depth) {
  if (depth > kMaxEngineDataDepth) throw ReadError("engine data nested too deeply");
}

char low_byte_of(unsigned char low) { return static_cast<char>(low == kReturn ? kLineFeed : low); }

// Text from raw string bytes: UTF-16BE after a byte-order mark keeps the low
// byte of each unit, otherwise one byte per character. A carriage return
// becomes a line feed.
std::string text_from_bytes(const std::string& raw, bool utf16) {
  std::string out;
  if (utf16) {
    out.reserve(raw.size() / 2);
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
      out.push_back(low_byte_of(static_cast<unsigned char>(raw[i + 1])));
    }
  } else {
    out.reserve(raw.size());
    for (const char c : raw) out.push_back(low_byte_of(static_cast<unsigned char>(c)));
  }
  return out;
}

// "(" has been taken. A backslash takes the byte after it literally, in
// either byte of a unit; an unescaped ")" ends the string.
std::string read_string(Source& src) {
  src.restart();
  const bool utf16 = src.take_byte_order_mark();
  std::string raw;
  for (;;) {
    int b = src.get();
    if (b == ')') break;
    if (b == '\\') b = src.get();
    raw.push_back(static_cast<char>(b));
  }
  return text_from_bytes(raw, utf16);
}

int hex_digit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "<" has been taken; hex digits up to ">", other characters ignored, an odd
// last digit padded with 0.
std::string read_hex_string(Source& src) {
  std::string raw;
  int high = -1;
  for (;;) {
    const int c = src.get();
    if (c == '>') break;
    const int d = hex_digit(c);
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      raw.push_back(static_cast<char>(high << 4 | d));
      high = -1;
    }
  }
  if (high >= 0) raw.push_back(static_cast<char>(high << 4));
  const bool utf16 = raw.size() >= 2 && raw[0] == '\xFE' && raw[1] == '\xFF';
  return text_from_bytes(utf16 ? raw.substr(2) : raw, utf16);
}

bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// As atoi reads: leading white space, a sign, decimal digits up to the first
// other character; no digits give 0. Values beyond 32 bits are clamped.
std::int32_t to_integer(const std::string& t) {
  std::size_t i = 0;
  while (i < t.size() && is_c_space(t[i])) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::int64_t v = 0;
  constexpr std::int64_t kLimit = std::int64_t{1} << 32;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    if (v < kLimit) v = v * 10 + (t[i] - '0');
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// As atof reads with "." as the decimal point, whatever the process locale.
double to_real(const std::string& t) {
  static const locale_t kCLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(t.c_str(), nullptr, kCLocale);
}

EngineDataValue token_value(const std::string& t) {
  if (t == "true") return EngineDataValue(true);
  if (t == "false") return EngineDataValue(false);
  if (t.find('.') != std::string::npos) return EngineDataValue(to_real(t));
  return EngineDataValue(to_integer(t));
}

}  // namespace

EngineDataDict parseEngineData(EngineParseState& state, Reader& r, int depth) {
  check_depth(depth);
  Source src(state, r);
  src.skip_white();
  int c = src.get();
  if (c == ']') return {};
  if (c == '<') src.skip_one();

  EngineDataDict dict;
  for (;;) {
    src.skip_white();
    c = src.get();
    if (c == '>') {
      src.skip_one();
      return dict;
    }
    // c is the "/" that opens the name.
    std::string name = src.word();
    src.skip_white();
    EngineDataValue value;
    if (src.peek() == '<' && src.dictionary_ahead()) {
      value = parseEngineData(state, r, depth + 1);
    } else {
      value = parseEngineValue(state, r, depth + 1);
    }
    dict[std::move(name)] = std::move(value);
  }
}

EngineDataDict parseEngineData(Reader& r) {
  EngineParseState state;
  return parseEngineData(state, r);
}

EngineDataValue parseEngineValue(EngineParseState& state, Reader& r, int depth) {
  check_depth(depth);
  Source src(state, r);
  const int c = src.get();
  if (c == ']') return EngineDataValue();
  if (c == '(') return EngineDataValue(read_string(src));
  if (c == '<') return EngineDataValue(read_hex_string(src));
  if (c == '[') {
    src.skip_one();
    EngineDataArray array;
    for (;;) {
      src.skip_white();
      if (src.peek() == '<' && src.dictionary_ahead()) {
        array.emplace_back(parseEngineData(state, r, depth + 1));
        continue;
      }
      EngineDataValue v = parseEngineValue(state, r, depth + 1);
      if (v.which() == kEngineEmpty) return EngineDataValue(std::move(array));
      array.push_back(std::move(v));
    }
  }
  std::string token(1, static_cast<char>(c));
  token += src.word();
  return token_value(token);
}

const EngineDataValue* engine_find(const EngineDataDict& dict, const std::string& name) {
  const auto it = dict.find(name);
  return it == dict.end() ? nullptr : &it->second;
}

}  // namespace Psd
