#pragma once
// A key/value store in place of the Windows registry: an INI file in the
// user's configuration folder. Keys and value names are matched without
// regard to case; every value keeps its type.

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

inline constexpr uint32_t kHkeyClassesRoot = 0x80000000u;
inline constexpr uint32_t kHkeyCurrentUser = 0x80000001u;
inline constexpr uint32_t kHkeyLocalMachine = 0x80000002u;
inline constexpr uint32_t kHkeyUsers = 0x80000003u;

inline constexpr int kRegSz = 1;
inline constexpr int kRegExpandSz = 2;
inline constexpr int kRegDword = 4;

// Windows error codes of the store.
inline constexpr int kRegOk = 0;
inline constexpr int kRegNotFound = 2;
inline constexpr int kRegAccessDenied = 5;
inline constexpr int kRegInvalidHandle = 6;

struct RegValue {
  int type = 0;
  QString data;  // text, or the decimal number of a REG_DWORD
};

// The store's file: configuration folder + "tolsey-zeb/registry.ini".
QString registry_file();
// Points the store at another file ("" = the default); for tests.
void set_registry_file(const QString& path);

// Creates the key and every key above it; an existing key is kept.
int reg_create_key(uint32_t root, const QString& keyPath);
bool reg_key_exists(uint32_t root, const QString& keyPath);
// Stores a value in an existing key (kRegNotFound when the key is missing).
int reg_set_value(uint32_t root, const QString& keyPath, const QString& name, const RegValue& value);
// The stored value. The user's Documents folder ("Personal" under the
// shell-folders keys) answers with the XDG documents folder unless set.
std::optional<RegValue> reg_value(uint32_t root, const QString& keyPath, const QString& name);

}  // namespace platform
