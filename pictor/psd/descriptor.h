#pragma once
// Action descriptors: keyed trees of typed items in big-endian bytes, as PSD
// files store animation frames, per-frame layer states and type-layer text.
//
// Every item is built from a Reader positioned after its four-character type
// code and leaves the reader past what it read. Damaged data (a count or
// length past the end of the block, a negative length, nesting deeper than
// kMaxDescriptorDepth, damaged engine data) throws ReadError; no partly built
// descriptor is returned. An unrecognised type code gives an empty entry
// (a null pointer) and the reading goes on after the code.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pictor/psd/engine_data.h"
#include "pictor/psd/reader.h"

namespace Psd {

// Deeper nesting of objects and lists is taken as damage.
constexpr int kMaxDescriptorDepth = 64;

struct DescItem {
  DescItem() = default;
  DescItem(const DescItem&) = delete;
  DescItem& operator=(const DescItem&) = delete;
  virtual ~DescItem();
};

using DescItemPtr = std::unique_ptr<DescItem>;

class DescObject;
class DescList;
class DescUnit;
class DescText;
class DescData;
class DescEnum;

// A key, class id or enumeration value: an int32 length, then that many
// bytes; length 0 means four bytes follow. The bytes are kept unconverted.
std::string readDescKey(Reader& r);

// Reads a type code and the item it names. Returns null for an unrecognised
// code, with the reader just past the code.
DescItemPtr readDescItem(Reader& r, int depth = 0);

// "Objc", and a descriptor itself.
class DescObject : public DescItem {
 public:
  // Reads from the descriptor's name on. A name of length 0 is not skipped:
  // its length field is read again as the class id's length, so a descriptor
  // may also be entered at a class id written in the four-character form.
  explicit DescObject(Reader& r, int depth = 0);

  std::string classId;
  // Keys with leading and trailing white space removed; a repeated key holds
  // the last item; null for an item of an unrecognised type.
  std::map<std::string, DescItemPtr> items;

  // The item under `key`, or null when the key is missing or its entry empty.
  const DescItem* find(const std::string& key) const;

  // The item under `key` when it is of class T, otherwise null (missing,
  // empty entry or another class all count as absent).
  template <class T>
  const T* get(const std::string& key) const {
    return dynamic_cast<const T*>(find(key));
  }

  const DescObject* object(const std::string& key) const;
  const DescList* list(const std::string& key) const;
  const DescText* text(const std::string& key) const;
  const DescData* data(const std::string& key) const;
  const DescUnit* unit(const std::string& key) const;
  const DescEnum* enumerated(const std::string& key) const;
  std::optional<std::int32_t> long_value(const std::string& key) const;
  std::optional<double> double_value(const std::string& key) const;
  std::optional<bool> bool_value(const std::string& key) const;
};

// "VlLs": items in file order, empty entries at their place.
class DescList : public DescItem {
 public:
  explicit DescList(Reader& r, int depth = 0);

  std::vector<DescItemPtr> items;

  std::size_t size() const { return items.size(); }
  // Element i when it is of class T, otherwise null (also when i is out of
  // range or the entry is empty).
  template <class T>
  const T* get(std::size_t i) const {
    return i < items.size() ? dynamic_cast<const T*>(items[i].get()) : nullptr;
  }
};

// "UntF": a four-character unit code and a value.
class DescUnit : public DescItem {
 public:
  explicit DescUnit(Reader& r);
  std::string unit;
  double value = 0;
};

// "TEXT": UTF-16BE bytes, cut at the first U+0000, each U+000D stored as
// U+000A. The reader moves past all stored units either way.
class DescText : public DescItem {
 public:
  explicit DescText(Reader& r);
  std::string text;
};

// "doub"
class DescDoub : public DescItem {
 public:
  explicit DescDoub(Reader& r);
  double value = 0;
};

// "long"
class DescLong : public DescItem {
 public:
  explicit DescLong(Reader& r);
  std::int32_t value = 0;
};

// "bool": any byte other than 0 is true.
class DescBool : public DescItem {
 public:
  explicit DescBool(Reader& r);
  bool value = false;
};

// "enum": an enumeration type key and a value key.
class DescEnum : public DescItem {
 public:
  explicit DescEnum(Reader& r);
  std::string type;
  std::string value;
};

// "tdta": a byte count and the text-engine data in those bytes, parsed into
// its root dictionary. The reader moves past the byte count whatever the
// parse consumed; the parse never reads beyond it.
class DescData : public DescItem {
 public:
  explicit DescData(Reader& r);
  EngineDataDict engineData;
};

}  // namespace Psd
