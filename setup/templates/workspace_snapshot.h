#pragma once
// The shared tables a template dialog loads a template into (the current
// overlay and its template, the field table and description, the
// programmes, the screen format of the start-up settings), kept when the
// dialog opens and put back when it ends without a result, so the overlay
// that was open keeps its own data.

#include "setup/workspace/state.h"

namespace workspace {
class StateOwner;
}

namespace templates {

class WorkspaceSnapshot {
 public:
  explicit WorkspaceSnapshot(const workspace::Workspace& w);
  // Puts the kept tables back through `owner`, announcing each.
  void restore(workspace::StateOwner& owner) const;

 private:
  workspace::CurrentOverlay overlay_;
  workspace::FieldsState fields_;
  workspace::ProgrammesState programmes_;
  int32_t screenWidth_ = 0;
  int32_t screenHeight_ = 0;
  int32_t screenFps_ = 0;
  int32_t previewWidth_ = 0;
  int32_t previewHeight_ = 0;
};

}  // namespace templates
