#include "setup/program/install_programme_editor.h"

#include <QWidget>

#include "setup/programmes/widgets/frm_programme.h"
#include "setup/workspace/programme_editor_tables.h"

namespace program {

templates::TemplateProgrammeEditor template_programme_editor(workspace::StateOwner& owner) {
  return [&owner](QWidget* parent, const QString&) {
    programmes::show_programme_editor(parent, owner, workspace::kEditTemplateProgramme);
  };
}

}  // namespace program
