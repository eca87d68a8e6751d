#pragma once
// The text engine's data of a type layer: a small text language of
// dictionaries "<< /Name value ... >>", arrays "[ ... ]", numbers, booleans
// and strings "(" FE FF UTF-16BE ")", parsed into a tree of EngineDataValue.
//
// Typed access is boost::get, which throws boost::bad_get when a value holds
// another kind. engine_required() behaves like subscripting a dictionary and
// then boost::get: a missing name also throws boost::bad_get.

#include <boost/variant.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pictor/psd/reader.h"

namespace Psd {

// Kinds, by variant index: 0 empty, 1 integer, 2 boolean, 3 real, 4 string
// (one byte per UTF-16 code unit: its low byte), 5 dictionary, 6 array.
using EngineDataValue = boost::make_recursive_variant<boost::blank, std::int32_t, bool, double, std::string,
                                                      std::map<std::string, boost::recursive_variant_>,
                                                      std::vector<boost::recursive_variant_>>::type;

using EngineDataDict = std::map<std::string, EngineDataValue>;
using EngineDataArray = std::vector<EngineDataValue>;

enum EngineDataKind : int {
  kEngineEmpty = 0,
  kEngineInteger = 1,
  kEngineBoolean = 2,
  kEngineReal = 3,
  kEngineString = 4,
  kEngineDict = 5,
  kEngineArray = 6,
};

// Deeper nesting of dictionaries and arrays is taken as damage.
constexpr int kMaxEngineDataDepth = 64;

// The parser's one-character look-ahead.
struct EngineParseState {
  int current = -1;         // the last character taken; -1 before the first
  bool pushedBack = false;  // deliver `current` once more on the next read
};

// Parses one dictionary at the reader's position and leaves the reader past
// it. Data that ends before the dictionary is closed, or nests deeper than
// kMaxEngineDataDepth, throws ReadError. Any other input gives a tree shaped
// by the reading rules; no syntax error is reported.
EngineDataDict parseEngineData(EngineParseState& state, Reader& r, int depth = 0);
EngineDataDict parseEngineData(Reader& r);

// Parses one value; white space before it must have been skipped.
EngineDataValue parseEngineValue(EngineParseState& state, Reader& r, int depth = 0);

// The value under `name`, or null; the dictionary is not changed.
const EngineDataValue* engine_find(const EngineDataDict& dict, const std::string& name);

// The content of kind T under `name`. A missing name or another kind throws
// boost::bad_get.
template <class T>
const T& engine_required(const EngineDataDict& dict, const std::string& name) {
  const EngineDataValue* v = engine_find(dict, name);
  if (v == nullptr) throw boost::bad_get();
  return boost::get<T>(*v);
}

// The content of kind T under `name`, or null when the name is missing.
// Present with another kind throws boost::bad_get.
template <class T>
const T* engine_optional(const EngineDataDict& dict, const std::string& name) {
  const EngineDataValue* v = engine_find(dict, name);
  if (v == nullptr) return nullptr;
  return &boost::get<T>(*v);
}

}  // namespace Psd
