#include "setup/templates/wizard_context.h"

#include "platform/names.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

WizardContext::WizardContext(WizardView& v, workspace::StateOwner& o, WizardServices& s, WizardLeader& l)
    : view(v), owner(o), services(s), leader(l) {}

const workspace::Workspace& WizardContext::state() const { return owner.state(); }

const workspace::MessageTable& WizardContext::messages() const { return owner.state().messages; }

void WizardContext::change_templates(const std::function<void(workspace::TemplatesState&)>& edit) {
  owner.change(workspace::Aspect::kTemplates, [&edit](workspace::Workspace& w) { edit(w.templates); });
}

void WizardContext::overlay_folder_is_template() {
  owner.change(workspace::Aspect::kOverlay, [](workspace::Workspace& w) { w.overlay.OverlayFolder = w.overlay.TemplateFolder; });
}

void WizardContext::set_overlay_folder(const QString& folder) {
  owner.change(workspace::Aspect::kOverlay, [&folder](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
}

bool WizardContext::template_holds_psd() const {
  const QString folder = owner.state().overlay.TemplateFolder;
  return !folder.isEmpty() && !platform::list_folder(folder, QStringLiteral("*.psd")).isEmpty();
}

}  // namespace templates
