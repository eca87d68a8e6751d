#pragma once
// The windows behind new overlays: the add-overlay dialog, the text-input
// box and the template wizard, for new_overlays.h.

#include "setup/templates/new_overlays.h"
#include "setup/templates/wizard_services.h"

class QWidget;

namespace templates {

// The services of add_overlay_from_template and add_overlay_from_scratch
// with the windows owned by `parent`; `wizard` are the services the
// template wizard gets (empty ones are the windows' own).
NewOverlayServices new_overlay_window_services(QWidget* parent, const WizardServices& wizard = WizardServices());

}  // namespace templates
