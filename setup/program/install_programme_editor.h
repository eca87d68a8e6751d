#pragma once
// The programme editor the template wizard opens (on the wizard's working
// folder). The main window's "Movement && Trasparency" button opens it
// through the window's fields part.

#include "setup/programmes/programme_editor_state.h"
#include "setup/templates/widgets/wizard_widget_services.h"

namespace program {

// The editor over the state of `owner` and the editor's own, `editor`.
templates::TemplateProgrammeEditor template_programme_editor(workspace::StateOwner& owner,
                                                             programmes::ProgrammeEditorOwner& editor);

}  // namespace program
