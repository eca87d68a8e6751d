/*
 * Builds the two callbacks that open the programme editor in template mode and set EditedProgramme
 * to 1. Both hold references, so the owners must outlive the returned object; the text argument of
 * the first is ignored.
 */
#include "setup/program/install_programme_editor.h"

#include <QWidget>

#include "setup/programmes/widgets/frm_programme.h"

namespace program {

templates::TemplateProgrammeEditor template_programme_editor(workspace::StateOwner& owner,
                                                             programmes::ProgrammeEditorOwner& editor) {
  return {[&owner, &editor](QWidget* parent, const QString&) {
            programmes::show_programme_editor(parent, owner, editor,
                                              programmes::ProgrammeEditorModeCode::kTemplateProgramme);
          },
          [&editor] { editor.change([](programmes::ProgrammeEditorState& e) { e.EditedProgramme = 1; }); }};
}

}  // namespace program
