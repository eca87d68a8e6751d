/*
 * Moves the environment into the state it builds and emits the change signal when asked to.
 */
#include "setup/workspace/owner.h"

#include <utility>

namespace workspace {

StateOwner::StateOwner(Environment env, Services& services) : services_(services) { state_.env = std::move(env); }

StateOwner::~StateOwner() = default;

void StateOwner::announce(Aspect aspect) { emit changed(aspect); }

}  // namespace workspace
