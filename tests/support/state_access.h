#pragma once
// Tests and benchmarks set up the state of the current owner
// (current_owner.h: the newest CurrentStateOwner alive, the fresh one a test
// program makes before each test or the test's own) by writing it directly, without
// announcing a change. Production code changes the state only through its
// owner; these accessors are for setting up and looking at a test's state.
// A fixture that holds its own owner goes through it instead
// (`owner.state()`, `owner.change(...)`).

#include "tests/support/current_owner.h"
#include "setup/workspace/state.h"

namespace workspace {

// The state of the current owner, writable. Stops the program with a
// message when no owner is alive. The owner holds its state as a plain
// member, so writing it through this handle is well defined; it is only
// not announced.
inline Workspace& workspace() { return const_cast<Workspace&>(owner().state()); }

// Shorthands on workspace().
inline WorkspaceSettings& settings() { return workspace().settings; }
inline StartupSettings& startup() { return workspace().startup; }
inline CurrentOverlay& overlay() { return workspace().overlay; }

}  // namespace workspace
