#pragma once
// Opening the current overlay into the workspace state, and the decision
// whether its frames must be rendered again.

#include <cstdint>

namespace workspace {

class RenderService;
class StateOwner;
struct Workspace;

// Loads the overlay at OverlayFolder: programmes, fields, template, the
// times files brought up to date by `render`, the frame list, the bound
// machines and the results of the last load. Each step announces what it
// replaced; kOverlay is announced last, once the overlay is whole.
void load_overlay(StateOwner& owner, RenderService& render);

// Why the overlay must be rendered again (0: it need not be).
enum RenderReason : int32_t {
  kRenderNotNeeded = 0,
  kRenderNoSource = 1,           // a used graphic has no source in the template
  kRenderFrameOlder = 2,         // a rendered frame is older than its source
  kRenderFrameMissing = 3,       // a rendered frame is missing
  kRenderDescriptorChanged = 4,  // "tv_descr.ini" differs from "tv_descr.used"
  kRenderTimesMissing = 5,       // a used graphic's times file is missing
  kRenderTimesOlder = 6,         // a used graphic's times file is older than its source
};

// Examines every graphic that the programmes use, once each in order of
// first use, and then the descriptor; the first failing check gives the
// code. Every frame named by a graphic's times file is examined. 0 at once
// when the overlay has no template.
int32_t render_needed(const Workspace& ws);

}  // namespace workspace
