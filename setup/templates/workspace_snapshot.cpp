#include "setup/templates/workspace_snapshot.h"

#include "setup/workspace/owner.h"

namespace templates {

WorkspaceSnapshot::WorkspaceSnapshot(const workspace::Workspace& w)
    : overlay_(w.overlay),
      fields_(w.fields),
      programmes_(w.programmes),
      screenWidth_(w.startup.ScreenWidth),
      screenHeight_(w.startup.ScreenHeight),
      screenFps_(w.startup.ScreenFps),
      previewWidth_(w.startup.PreviewWidth),
      previewHeight_(w.startup.PreviewHeight) {}

void WorkspaceSnapshot::restore(workspace::StateOwner& owner) const {
  using workspace::Aspect;
  // Every table back first, then each announced: a listener never sees the
  // overlay of one and the fields of the other.
  owner.change(Aspect::kOverlay, [this](workspace::Workspace& w) {
    w.overlay = overlay_;
    w.fields = fields_;
    w.programmes = programmes_;
    w.startup.ScreenWidth = screenWidth_;
    w.startup.ScreenHeight = screenHeight_;
    w.startup.ScreenFps = screenFps_;
    w.startup.PreviewWidth = previewWidth_;
    w.startup.PreviewHeight = previewHeight_;
  });
  owner.announce(Aspect::kFields);
  owner.announce(Aspect::kProgrammes);
  owner.announce(Aspect::kStartup);
}

}  // namespace templates
