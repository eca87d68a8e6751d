#include "setup/program/install_programme_editor.h"

#include <QPointer>
#include <QWidget>

#include "setup/mainwindow/hosted.h"
#include "setup/programmes/widgets/frm_programme.h"
#include "setup/templates/widgets/wizard_widget_services.h"
#include "setup/workspace/programme_editor_tables.h"
#include "setup/workspace/state.h"

namespace programmes {

void install_programme_part(QWidget& mainWindow) {
  QPointer<QWidget> owner(&mainWindow);
  mainwindow::hosted().showProgrammeEditor = [owner] {
    show_programme_editor(owner, workspace::kEditOverlayProgramme);
  };
  // Each overlay the tree opens shows its first programme first.
  mainwindow::hosted().overlayOpening = [] { workspace::workspace().programmeEditor.EditedProgramme = 1; };
  templates::set_wizard_programme_editor(
      [](QWidget* parent, const QString&) { show_programme_editor(parent, workspace::kEditTemplateProgramme); });
}

}  // namespace programmes
