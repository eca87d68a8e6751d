#include "setup/templates/widgets/open_new_overlay.h"

#include "setup/templates/widgets/frm_add_overlay.h"
#include "setup/templates/widgets/open_template_wizard.h"
#include "setup/templates/widgets/wizard_widget_services.h"
#include "setup/workspace/state.h"

namespace templates {

NewOverlayServices new_overlay_window_services(QWidget* parent, const WizardServices& wizard) {
  NewOverlayServices s;
  auto runWizard = [parent, wizard] {
    workspace::TemplatesState& t = workspace::workspace().templates;
    t.wizard = open_template_wizard(t.wizard, parent, wizard);
  };
  s.templateWizard = runWizard;
  s.addOverlayDialog = [parent, runWizard] {
    frmADD_OVERLAY dialog(parent, runWizard);
    dialog.exec();
  };
  s.askText = complete_wizard_services(WizardServices(), parent).askText;
  return s;
}

}  // namespace templates
