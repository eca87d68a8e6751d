#include "setup/templates/wizard_services.h"

#include "setup/pipeline/template_fonts.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

bool save_wizard_fonts(workspace::StateOwner& owner, const QString& path, const TemplateFontList& fonts) {
  owner.change(workspace::Aspect::kOverlay, [&fonts](workspace::Workspace& w) { w.pipeline.TemplateFonts = fonts; });
  return pipeline::save_template_fonts(owner.env(), path, fonts);
}

}  // namespace templates
