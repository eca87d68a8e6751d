#include "setup/mainwindow/widgets/fields_part.h"

#include <QPushButton>

#include "setup/mainwindow/field_editor.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/programmes/widgets/frm_programme.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_editor_tables.h"
#include "setup/workspace/state.h"

namespace mainwindow {

FieldsPart::FieldsPart(frmMAIN& window, workspace::StateOwner& owner, TreePart& tree)
    : QObject(&window), w_(window), owner_(owner) {
  setObjectName(QStringLiteral("FieldsPart"));
  connect(&owner, &workspace::StateOwner::changed, this, [this](workspace::Aspect aspect) {
    if (aspect == workspace::Aspect::kFields) w_.fields_changed();
  });
  connect(tree.cmdTEMPL_INFO, &QPushButton::clicked, this, [this] { w_.cmdTEMPL_INFO_Click(); });
}

bool FieldsPart::save_items_enabled() { return w_.cmdSAVEITEMS->isEnabled(); }
bool FieldsPart::save_items() { return w_.save_items(); }
bool FieldsPart::settings_unsaved() { return w_.field_editor().settings_changed(); }

// Each overlay the tree opens shows its first programme first.
void FieldsPart::overlay_opening() {
  owner_.change(workspace::Aspect::kProgrammes, [](workspace::Workspace& w) { w.programmeEditor.EditedProgramme = 1; });
}

// The tree's open step ends with the panel of what it opened.
void FieldsPart::field_panel_opened(bool overlayOpen) { w_.open_field_panel(overlayOpen); }

// Fields changed from outside (the external control): marked. The panel
// itself follows the owner's kFields.
void FieldsPart::fields_edited() {
  w_.field_editor().mark_settings_changed();
  w_.show_settings_changed();
}

void FieldsPart::show_programme_editor() { programmes::show_programme_editor(&w_, owner_, workspace::kEditOverlayProgramme); }

FieldsPart* fields_part(frmMAIN& window) {
  return window.findChild<FieldsPart*>(QStringLiteral("FieldsPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
