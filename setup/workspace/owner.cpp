#include "setup/workspace/owner.h"

namespace workspace {

StateOwner::StateOwner() = default;

void StateOwner::announce(Aspect aspect) { emit changed(aspect); }

StateOwner& owner() {
  static StateOwner* theOwner = new StateOwner;  // lives until the process ends
  return *theOwner;
}

}  // namespace workspace
