#pragma once
// Registry keys and values over the platform's key/value store.

#include <QString>

#include <cstdint>

#include "platform/registry.h"

namespace common {

inline constexpr uint32_t HKEY_CURRENT_USER = platform::kHkeyCurrentUser;
inline constexpr int REG_SZ = platform::kRegSz;
inline constexpr int REG_EXPAND_SZ = platform::kRegExpandSz;
inline constexpr int REG_DWORD = platform::kRegDword;

// Creates the key (an existing one is kept); the Windows error code, 0 = done.
int32_t CreateRegKey(uint32_t root, const QString& keyPath);

// Stores a value in an existing key: REG_SZ as text, REG_DWORD as the 32-bit
// number of the text's leading number; any other type stores nothing and
// gives 0. The Windows error code (2 when the key is missing).
int32_t SetRegValue(uint32_t root, const QString& keyPath, const QString& valueName, const QString& value, int type);

// The value as text: REG_SZ and REG_EXPAND_SZ as stored (references such as
// %USERPROFILE% unexpanded), REG_DWORD in decimal; empty when the key or the
// value is missing or has another type.
QString GetRegValue(uint32_t root, const QString& keyPath, const QString& valueName);

}  // namespace common
