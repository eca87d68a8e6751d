#pragma once
// The windows behind new overlays: the add-overlay dialog, the text-input
// box and the template wizard, for new_overlays.h.

#include "setup/templates/new_overlays.h"
#include "setup/templates/templates_state.h"
#include "setup/templates/wizard_services.h"

class QWidget;

namespace workspace {
class StateOwner;
}

namespace templates {

// The services of add_overlay_from_template and add_overlay_from_scratch
// with the windows owned by `parent`; the template wizard works on the
// state of `owner` and its own `wizardState` with `wizard`.
class WindowNewOverlayServices : public NewOverlayServices {
 public:
  WindowNewOverlayServices(QWidget* parent, workspace::StateOwner& owner, TemplatesOwner& wizardState,
                           WizardServices& wizard)
      : parent_(parent), owner_(owner), wizardState_(wizardState), wizard_(wizard) {}

  // Its wizard button opens the wizard for managing the templates.
  std::optional<AddedOverlay> add_overlay_dialog(const QString& targetFolder) override;
  QString ask_text(const QString& prompt, const QString& title, const QString& text, int maxLength) override;
  TemplateWizardRequest template_wizard(const TemplateWizardRequest& request) override;

 private:
  QWidget* parent_;
  workspace::StateOwner& owner_;
  TemplatesOwner& wizardState_;
  WizardServices& wizard_;
};

}  // namespace templates
