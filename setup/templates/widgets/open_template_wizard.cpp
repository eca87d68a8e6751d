/*
 * Runs the two dialogs modally, each under a UserActiveScope, and returns their outcome; the
 * wizard's request travels in and out through wizardState.
 */
#include "setup/templates/widgets/open_template_wizard.h"

#include "setup/templates/user_active.h"
#include "setup/templates/widgets/frm_templ_info.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

// Set for as long as a wizard window exists, since the event loop inside exec() can lead to a
// second call.
bool g_wizardOpen = false;

}  // namespace

templates::TemplateWizardRequest open_template_wizard(const templates::TemplateWizardRequest& request, QWidget* parent,
                                                      workspace::StateOwner& owner, TemplatesOwner& wizardState,
                                                      WizardServices& services) {
  if (g_wizardOpen) {
    templates::TemplateWizardRequest refused = request;
    refused.TemplatePath.clear();
    return refused;
  }
  g_wizardOpen = true;
  const UserActiveScope active(owner);
  // Stored before the window is built, because its constructor already runs the wizard's
  // Form_Load.
  wizardState.change([&request](TemplatesState& t) {
    t.wizard = request;
    t.wizard.Description.clear();
  });
  {
    frmTEMPL_WIZARD window(parent, owner, wizardState, services);
    // Form_Load may have closed the wizard already; exec() would then show a finished window.
    if (!window.wizard().closed()) window.exec();
  }
  g_wizardOpen = false;
  return wizardState.state().wizard;
}

int32_t open_template_info(QWidget* parent, workspace::StateOwner& owner) {
  const UserActiveScope active(owner);
  frmTEMPL_INFO dialog(parent, owner);
  dialog.exec();
  return dialog.result();
}

}  // namespace templates
