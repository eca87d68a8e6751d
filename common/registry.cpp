/*
 * Translates between text and typed registry values, leaving storage to the platform layer.
 * Numbers travel as decimal text and go through the same conversion when written and when read.
 */
#include "common/registry.h"

#include "common/strings.h"

namespace common {

int32_t CreateRegKey(uint32_t root, const QString& keyPath) { return platform::reg_create_key(root, keyPath); }

int32_t SetRegValue(uint32_t root, const QString& keyPath, const QString& valueName, const QString& value, int type) {
  if (type == REG_SZ) return platform::reg_set_value(root, keyPath, valueName, {REG_SZ, value});
  if (type == REG_DWORD) {
    const int32_t number = round_long(leading_number(value));
    return platform::reg_set_value(root, keyPath, valueName, {REG_DWORD, QString::number(number)});
  }
  // Reports success without touching the store.
  return 0;
}

QString GetRegValue(uint32_t root, const QString& keyPath, const QString& valueName) {
  const auto value = platform::reg_value(root, keyPath, valueName);
  if (!value) return QString();
  switch (value->type) {
    case REG_SZ:
    case REG_EXPAND_SZ: return value->data;
    // Converted again, so stored text that is not a plain 32-bit number still comes out as one.
    case REG_DWORD: return QString::number(round_long(leading_number(value->data)));
    default: return QString();
  }
}

}  // namespace common
