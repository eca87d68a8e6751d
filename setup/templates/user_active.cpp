#include "setup/templates/user_active.h"

#include "setup/workspace/owner.h"

namespace templates {

using workspace::Aspect;

UserActiveScope::UserActiveScope() {
  if (workspace::workspace().control.AppState != workspace::kAppReady) return;
  raised_ = true;
  workspace::owner().change(Aspect::kAppState,
                            [](workspace::Workspace& w) { w.control.AppState = workspace::kAppUserActive; });
}

UserActiveScope::~UserActiveScope() {
  if (!raised_ || workspace::workspace().control.AppState != workspace::kAppUserActive) return;
  workspace::owner().change(Aspect::kAppState, [](workspace::Workspace& w) { w.control.AppState = workspace::kAppReady; });
}

}  // namespace templates
