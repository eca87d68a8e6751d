/*
 * Hands out the one CommonState, built on the first call.
 */
#include "common/state.h"

namespace common {

CommonState& state() {
  static CommonState s;
  return s;
}

}  // namespace common
