#include "setup/mainwindow/widgets/fields_part.h"

#include <QPushButton>

#include "setup/mainwindow/field_editor.h"
#include "setup/mainwindow/hosted.h"
#include "setup/mainwindow/widgets/frm_main.h"

namespace mainwindow {

void install_fields_part(frmMAIN& window) {
  HostedParts& h = hosted();
  h.saveItemsEnabled = [&window] { return window.cmdSAVEITEMS->isEnabled(); };
  h.saveItems = [&window] { return window.save_items(); };
  h.settingsUnsaved = [] { return field_editor().settings_changed(); };
  QObject::connect(window.cmdTEMPL_INFO, &QPushButton::clicked, &window, [&window] { window.cmdTEMPL_INFO_Click(); });
  // The tree's open step: the first page of the overlay it opened, before
  // its overlay panel; it ends with the panel of what it opened.
  h.buildFieldPanel = [&window] {
    field_editor().PageStart = 1;
    window.build_field_panel();
  };
  h.fieldPanelOpened = [&window](bool overlayOpen) { window.open_field_panel(overlayOpen); };
  // Fields changed from outside (the external control): marked, then shown.
  h.fieldsEdited = [&window] {
    field_editor().mark_settings_changed();
    window.build_field_panel();
    window.show_settings_changed();
  };
}

}  // namespace mainwindow
