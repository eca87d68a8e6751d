#pragma once
// Tests, fuzz targets and benchmarks set up and look at "the current owner":
// the state owner made most recently that is still alive among those made
// as a CurrentStateOwner (the fresh one a test program makes before each
// test, or the test's own). The program itself has no current owner: each
// part of it is given the owner it works on when it is made.

#include <QString>

#include "setup/workspace/owner.h"

namespace testsupport {

// A state owner that is the current one from its making until it goes or a
// newer one is made; the one before it is current again once it has gone.
class CurrentStateOwner : public workspace::StateOwner {
 public:
  CurrentStateOwner(workspace::Environment env, workspace::Services& services);
  ~CurrentStateOwner() override;
};

}  // namespace testsupport

namespace workspace {

// The current owner. Stops the test with a message when there is none.
StateOwner& owner();

// Message n of the current owner's table.
QString MSG(int n);

}  // namespace workspace
