#pragma once
// Tests reach the members of the current owner's state (current_owner.h:
// the newest CurrentStateOwner alive, the fresh one a test program makes
// before each test or the test's own) that are still being moved into their
// subsystems (devices, packages, schedule, templates, pipeline, main,
// programmeEditor) by writing them directly, without announcing a change.
// Everything else goes through the owner: `owner().state()` to look,
// `owner().change(aspect, edit)` to set up.

#include "tests/support/current_owner.h"
#include "setup/workspace/state.h"

namespace workspace {

// The state of the current owner, writable. Stops the program with a
// message when no owner is alive. The owner holds its state as a plain
// member, so writing it through this handle is well defined; it is only
// not announced.
inline Workspace& workspace() { return const_cast<Workspace&>(owner().state()); }

}  // namespace workspace
