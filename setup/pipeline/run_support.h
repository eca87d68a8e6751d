#pragma once
// Small pieces the render and load commands share.

#include <cstdint>

#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/tables.h"

namespace pipeline {

// No unattended run: questions and messages may be shown.
inline bool interactive_run(const workspace::Workspace& w) {
  return w.options.Unattended == workspace::UnattendedCode::kInteractive;
}

// The app state the external controller reads (ready, busy rendering or loading ...).
inline void set_app_state(workspace::StateOwner& owner, workspace::AppStateCode state) {
  owner.change(workspace::Aspect::kAppState, [state](workspace::Workspace& w) { w.control.AppState = state; });
}

// True while the routine runs; restores the flag however it returns.
class RunningGuard {
 public:
  explicit RunningGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningGuard() { flag_ = false; }
  RunningGuard(const RunningGuard&) = delete;
  RunningGuard& operator=(const RunningGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace pipeline
