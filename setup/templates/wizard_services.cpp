#include "setup/templates/wizard_services.h"

#include <QCoreApplication>

#include "setup/pipeline/template_fonts.h"
#include "setup/pipeline/template_render.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

void renderThroughWorkspace(const QString& root, const QString& name, const QString& target) {
  workspace::owner().services().render_template(root, name, target);
}

}  // namespace

WizardServices quietWizardServices() {
  WizardServices s;
  s.askText = [](const QString&, const QString&, const QString&, int) { return QString(); };
  s.askOpenFile = [](const QString&, const QString&, const QString&) { return QString(); };
  s.shellOpen = [](const QString&) {};
  s.setClipboard = [](const QString&) {};
  s.renderTemplate = renderThroughWorkspace;
  s.processEvents = [] { QCoreApplication::processEvents(); };
  s.renderTemplatePreview = [](const QString& root, const QString& name, const QString& target) {
    pipeline::render_template_preview(root, name, target);
  };
  s.readTemplateFonts = [](const QString& path) { return pipeline::read_template_fonts(path); };
  s.saveTemplateFonts = [](const QString& path, const TemplateFontList& fonts) {
    workspace::owner().change(workspace::Aspect::kOverlay,
                              [&fonts](workspace::Workspace& w) { w.pipeline.TemplateFonts = fonts; });
    return pipeline::save_template_fonts(path);
  };
  s.askFpsDuration = [] {
    workspace::FpsDurationRequest& r = workspace::workspace().templates.fps;
    r.FrameCount = 0;  // as cancelled
    r.Duration = 0;
    r.FpsText.clear();
  };
  s.selectImage = [] { workspace::workspace().templates.selection = workspace::ImageSelection(); };
  s.editProgramme = [](const QString&) {};
  return s;
}

}  // namespace templates
