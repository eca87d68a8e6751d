#pragma once
// The one way into the template wizard and the template information dialog
// for the main window and the add-overlay dialog.

#include <QString>

#include <cstdint>

#include "setup/templates/templates_state.h"
#include "setup/templates/wizard_services.h"

class QWidget;

namespace workspace {
class StateOwner;
}

namespace templates {

// Shows the template wizard modally for `request` (it becomes the request
// in the wizard's own state, `wizardState`, beside the state of `owner`) and
// returns the request as the wizard left it: in modes 2 and 3 TemplatePath holds the template folder after
// "TEMPLATE DONE" and is empty after any other end; Description holds the
// template's description. The current template of the current overlay is
// the one the wizard worked on last (the caller reopens its overlay). While
// the wizard is open the app state is "user is active". A call while a
// wizard is open returns at once with TemplatePath empty. The wizard works
// with `services`.
templates::TemplateWizardRequest open_template_wizard(const templates::TemplateWizardRequest& request, QWidget* parent,
                                                      workspace::StateOwner& owner, TemplatesOwner& wizardState,
                                                      WizardServices& services);

// Shows the template information dialog for the current template and
// returns its result (kTemplateInfoOk, or kTemplateInfoEdit for "Edit this
// template"; the caller then opens the wizard in mode 3).
int32_t open_template_info(QWidget* parent, workspace::StateOwner& owner);

}  // namespace templates
