/*
 * Puts the fonts into the pipeline's table and then writes the same list to a dictionary file,
 * returning whether the write succeeded.
 */
#include "setup/templates/wizard_services.h"

#include "setup/pipeline/template_fonts.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

bool save_wizard_fonts(pipeline::PipelineOwner& pipeline, const workspace::Environment& env, const QString& path,
                       const TemplateFontList& fonts) {
  // The table keeps the new fonts even when the write below fails.
  pipeline.change(pipeline::PipelineAspect::kTemplateFonts,
                  [&fonts](pipeline::PipelineState& p) { p.TemplateFonts = fonts; });
  return pipeline::save_template_fonts(env, path, fonts);
}

}  // namespace templates
