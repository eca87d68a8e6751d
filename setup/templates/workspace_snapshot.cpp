#include "setup/templates/workspace_snapshot.h"

#include "setup/workspace/owner.h"

namespace templates {

WorkspaceSnapshot::WorkspaceSnapshot() {
  const workspace::Workspace& w = workspace::workspace();
  overlay_ = w.overlay;
  fields_ = w.fields;
  programmes_ = w.programmes;
  screenWidth_ = w.startup.ScreenWidth;
  screenHeight_ = w.startup.ScreenHeight;
  screenFps_ = w.startup.ScreenFps;
  previewWidth_ = w.startup.PreviewWidth;
  previewHeight_ = w.startup.PreviewHeight;
}

void WorkspaceSnapshot::restore() const {
  workspace::Workspace& w = workspace::workspace();
  w.overlay = overlay_;
  w.fields = fields_;
  w.programmes = programmes_;
  w.startup.ScreenWidth = screenWidth_;
  w.startup.ScreenHeight = screenHeight_;
  w.startup.ScreenFps = screenFps_;
  w.startup.PreviewWidth = previewWidth_;
  w.startup.PreviewHeight = previewHeight_;
  workspace::StateOwner& o = workspace::owner();
  o.announce(workspace::Aspect::kOverlay);
  o.announce(workspace::Aspect::kFields);
  o.announce(workspace::Aspect::kProgrammes);
  o.announce(workspace::Aspect::kStartup);
}

}  // namespace templates
