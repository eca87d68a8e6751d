#include "setup/templates/widgets/open_template_wizard.h"

#include "setup/templates/user_active.h"
#include "setup/templates/widgets/frm_templ_info.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

bool g_wizardOpen = false;

}  // namespace

workspace::TemplateWizardRequest open_template_wizard(const workspace::TemplateWizardRequest& request,
                                                      QWidget* parent, workspace::StateOwner& owner,
                                                      WizardServices& services) {
  if (g_wizardOpen) {
    workspace::TemplateWizardRequest refused = request;
    refused.TemplatePath.clear();
    return refused;
  }
  g_wizardOpen = true;
  const UserActiveScope active(owner);
  owner.change(workspace::Aspect::kTemplates, [&request](workspace::Workspace& w) {
    w.templates.wizard = request;
    w.templates.wizard.Description.clear();
  });
  {
    frmTEMPL_WIZARD window(parent, owner, services);
    if (!window.wizard().closed()) window.exec();
  }
  g_wizardOpen = false;
  return owner.state().templates.wizard;
}

int32_t open_template_info(QWidget* parent, workspace::StateOwner& owner) {
  const UserActiveScope active(owner);
  frmTEMPL_INFO dialog(parent, owner);
  dialog.exec();
  return owner.state().templates.info.Result;
}

}  // namespace templates
