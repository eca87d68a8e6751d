#include "setup/program/install_programme_editor.h"

#include <QWidget>

#include "setup/programmes/widgets/frm_programme.h"

namespace programmes {

templates::TemplateProgrammeEditor template_programme_editor(workspace::StateOwner& owner, ProgrammeEditorOwner& editor) {
  return {[&owner, &editor](QWidget* parent, const QString&) {
            show_programme_editor(parent, owner, editor, kEditTemplateProgramme);
          },
          [&editor] { editor.change([](ProgrammeEditorState& e) { e.EditedProgramme = 1; }); }};
}

}  // namespace programmes
