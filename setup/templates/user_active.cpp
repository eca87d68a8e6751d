/*
 * Raises the app state for the lifetime of one scope object and lowers it again, through the
 * owner's change call.
 */
#include "setup/templates/user_active.h"

#include "setup/workspace/owner.h"

namespace templates {

using workspace::Aspect;

UserActiveScope::UserActiveScope(workspace::StateOwner& owner) : owner_(owner) {
  if (owner_.state().control.AppState != workspace::AppStateCode::kReady) return;
  raised_ = true;
  owner_.change(Aspect::kAppState,
                [](workspace::Workspace& w) { w.control.AppState = workspace::AppStateCode::kUserActive; });
}

UserActiveScope::~UserActiveScope() {
  // A nested scope finds kUserActive already set, so its raised_ stays false and the outer scope
  // keeps the state.
  if (!raised_ || owner_.state().control.AppState != workspace::AppStateCode::kUserActive) return;
  owner_.change(Aspect::kAppState,
                [](workspace::Workspace& w) { w.control.AppState = workspace::AppStateCode::kReady; });
}

}  // namespace templates
