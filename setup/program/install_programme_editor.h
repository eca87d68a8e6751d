#pragma once
// The programme editor the template wizard opens (on the wizard's working
// folder). The main window's "Movement && Trasparency" button opens it
// through the window's fields part.

#include "setup/templates/widgets/wizard_widget_services.h"

namespace program {

templates::TemplateProgrammeEditor template_programme_editor(workspace::StateOwner& owner);

}  // namespace program
