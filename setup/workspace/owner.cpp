#include "setup/workspace/owner.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace workspace {

namespace {

// The owners alive, oldest first; the last one is the current one.
std::vector<StateOwner*>& alive() {
  static std::vector<StateOwner*> owners;
  return owners;
}

}  // namespace

StateOwner::StateOwner(Environment env, Services& services) : services_(services) {
  state_.env = std::move(env);
  alive().push_back(this);
}

StateOwner::~StateOwner() {
  std::vector<StateOwner*>& owners = alive();
  owners.erase(std::remove(owners.begin(), owners.end(), this), owners.end());
}

void StateOwner::announce(Aspect aspect) { emit changed(aspect); }

StateOwner& owner() {
  if (alive().empty())
    qFatal("ZEB-Setup: the workspace state was asked for, but no StateOwner is alive "
           "(the program's main or the test makes one first)");
  return *alive().back();
}

}  // namespace workspace
