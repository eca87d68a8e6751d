#include "setup/templates/widgets/open_template_wizard.h"

#include "setup/templates/user_active.h"
#include "setup/templates/widgets/frm_templ_info.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

bool g_wizardOpen = false;

}  // namespace

workspace::TemplateWizardRequest open_template_wizard(const workspace::TemplateWizardRequest& request,
                                                      QWidget* parent, WizardServices& services) {
  workspace::TemplateWizardRequest& shared = workspace::workspace().templates.wizard;
  if (g_wizardOpen) {
    workspace::TemplateWizardRequest refused = request;
    refused.TemplatePath.clear();
    return refused;
  }
  g_wizardOpen = true;
  const UserActiveScope active;
  shared = request;
  shared.Description.clear();
  {
    frmTEMPL_WIZARD window(parent, services);
    if (!window.wizard().closed()) window.exec();
  }
  g_wizardOpen = false;
  return shared;
}

int32_t open_template_info(QWidget* parent) {
  const UserActiveScope active;
  frmTEMPL_INFO dialog(parent);
  dialog.exec();
  return workspace::workspace().templates.info.Result;
}

}  // namespace templates
