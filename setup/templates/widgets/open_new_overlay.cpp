/*
 * Opens the windows that adding an overlay needs, each with the parent and state given to the
 * constructor, and turns their outcome into plain return values.
 */
#include "setup/templates/widgets/open_new_overlay.h"

#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/templates/widgets/frm_add_overlay.h"
#include "setup/templates/widgets/open_template_wizard.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

std::optional<AddedOverlay> WindowNewOverlayServices::add_overlay_dialog(const QString& targetFolder) {
  // The dialog calls this back to open the wizard in manage mode; the request that comes back is
  // dropped.
  frmADD_OVERLAY dialog(parent_, owner_, targetFolder, [this] {
    TemplateWizardRequest manage;
    manage.WizardMode = kWizardManage;
    template_wizard(manage);
  });
  dialog.exec();
  return dialog.dialog().result();
}

QString WindowNewOverlayServices::ask_text(const QString& prompt, const QString& title, const QString& text,
                                           int maxLength) {
  // A box that returns no value yields an empty string, the same as a box confirmed with no text.
  return forms::show_input_box(parent_, owner_.state(), {title, prompt, text, maxLength}).value_or(QString());
}

TemplateWizardRequest WindowNewOverlayServices::template_wizard(const TemplateWizardRequest& request) {
  return open_template_wizard(request, parent_, owner_, wizardState_, wizard_);
}

}  // namespace templates
