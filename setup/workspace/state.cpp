/*
 * Holds the one Workspace, made on first use and replaced whole by a reset.
 */
#include "setup/workspace/state.h"

#include "setup/workspace/owner.h"

#include <memory>

namespace workspace {

namespace {

std::unique_ptr<Workspace>& instance() {
  static std::unique_ptr<Workspace> w;
  return w;
}

}  // namespace

Workspace& workspace() {
  if (!instance()) resetWorkspace();
  return *instance();
}

void resetWorkspace() { resetWorkspace(systemEnvironment()); }

void resetWorkspace(const Environment& env) {
  // Frees the old Workspace, so references from earlier workspace() calls dangle.
  instance() = std::make_unique<Workspace>();
  instance()->env = env;
  instance()->services = defaultServices();
  // Comes last, so listeners find env and services set.
  owner().announce(Aspect::kEverything);
}

}  // namespace workspace
