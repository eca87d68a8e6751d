#include "setup/mainwindow/widgets/fields_part.h"

#include <QPushButton>

#include "setup/mainwindow/field_editor.h"
#include "setup/mainwindow/hosted.h"
#include "setup/mainwindow/widgets/frm_main.h"

namespace mainwindow {

void install_fields_part(frmMAIN& window) {
  HostedParts& h = hosted();
  h.saveItemsEnabled = [&window] { return window.cmdSAVEITEMS->isEnabled(); };
  h.saveItems = [&window] { window.cmdSAVEITEMS_Click(); };
  h.settingsUnsaved = [] { return field_editor().settings_changed(); };
}

}  // namespace mainwindow
