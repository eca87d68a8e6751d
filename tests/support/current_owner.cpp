/*
 * Keeps a list of the living test owners, which each CurrentStateOwner joins when made and leaves
 * when destroyed, so that owner() and MSG(n) work on the newest one left.
 */
#include "tests/support/current_owner.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>
#include <vector>

#include "setup/workspace/messages.h"

namespace {

// The current owners alive, oldest first; the last one is the current one.
std::vector<workspace::StateOwner*>& alive() {
  static std::vector<workspace::StateOwner*> owners;
  return owners;
}

}  // namespace

namespace testsupport {

CurrentStateOwner::CurrentStateOwner(workspace::Environment env, workspace::Services& services)
    : StateOwner(std::move(env), services) {
  alive().push_back(this);
}

CurrentStateOwner::~CurrentStateOwner() {
  std::vector<workspace::StateOwner*>& owners = alive();
  // Taken out by address, not popped, as owners may go in any order: with A, B and C alive, losing
  // B leaves C current.
  owners.erase(std::remove(owners.begin(), owners.end(), this), owners.end());
}

}  // namespace testsupport

namespace workspace {

StateOwner& owner() {
  if (alive().empty())
    qFatal(
        "test: the workspace state was asked for, but no current StateOwner is alive "
        "(the test program or the test makes one first)");
  return *alive().back();
}

QString MSG(int n) { return MSG(owner().state().messages, n); }

}  // namespace workspace
