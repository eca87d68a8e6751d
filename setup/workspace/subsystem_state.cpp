/*
 * Defines the signal base's destructor once, out of line, for every SubsystemState instantiation.
 */
#include "setup/workspace/subsystem_state.h"

namespace workspace {

SubsystemSignals::~SubsystemSignals() = default;

}  // namespace workspace
