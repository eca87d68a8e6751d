#include "setup/program/install_programme_editor.h"

#include <QWidget>

#include "setup/programmes/widgets/frm_programme.h"
#include "setup/templates/widgets/wizard_widget_services.h"
#include "setup/workspace/programme_editor_tables.h"

namespace programmes {

void install_programme_part() {
  templates::set_wizard_programme_editor(
      [](QWidget* parent, const QString&) { show_programme_editor(parent, workspace::kEditTemplateProgramme); });
}

}  // namespace programmes
