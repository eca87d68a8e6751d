/*
 * Flattens the unscrambler's optional result, so callers cannot tell failure from empty text.
 */
#include "pictor/command_file.h"

#include "common/entangle.h"

namespace pictor {

std::string decodeCommandFile(const std::string& bytes) {
  return entangle::unscramble_bytes(bytes).value_or(std::string());
}

}  // namespace pictor
