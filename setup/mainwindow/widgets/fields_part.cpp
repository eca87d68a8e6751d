#include "setup/mainwindow/widgets/fields_part.h"

#include <QGroupBox>
#include <QPushButton>

#include "setup/mainwindow/field_editor.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/part_widgets.h"
#include "setup/programmes/widgets/frm_programme.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

FieldsPart::FieldsPart(frmMAIN& window, workspace::StateOwner& owner, programmes::ProgrammeEditorOwner& programmeEditor,
                       pipeline::PipelineOwner& pipelineState, workspace::RenderService& render)
    : QObject(&window),
      window_(window),
      owner_(owner),
      programmeEditor_(programmeEditor),
      render_(render),
      editor_(std::make_unique<FieldEditor>(owner, pipelineState)) {
  setObjectName(QStringLiteral("FieldsPart"));
  build_itemset_frame();
  // The panel's place in stacking and tab order: after the tree, before the
  // overlay panel's frame.
  if (QWidget* next = window_.findChild<QWidget*>(QStringLiteral("framePROPERTIES"))) {
    place_chain_before(next, tab_chain(frameITEMSET));
  }
  connect(&owner, &workspace::StateOwner::changed, this, [this](workspace::Aspect aspect) {
    if (aspect == workspace::Aspect::kFields) fields_changed();
  });
  if (auto* info = window_.findChild<QPushButton*>(QStringLiteral("cmdTEMPL_INFO")))
    connect(info, &QPushButton::clicked, this, [this] { cmdTEMPL_INFO_Click(); });
}

FieldsPart::~FieldsPart() = default;

bool FieldsPart::save_items_enabled() { return cmdSAVEITEMS->isEnabled(); }
bool FieldsPart::settings_unsaved() { return editor_->settings_changed(); }

// Each overlay the tree opens shows its first programme first.
void FieldsPart::overlay_opening() {
  programmeEditor_.change([](programmes::ProgrammeEditorState& e) { e.EditedProgramme = 1; });
}

// The tree's open step ends with the panel of what it opened.
void FieldsPart::field_panel_opened(bool overlayOpen) { open_field_panel(overlayOpen); }

// Fields changed from outside (the external control): marked. The panel
// itself follows the owner's kFields.
void FieldsPart::fields_edited() {
  editor_->mark_settings_changed();
  show_settings_changed();
}

void FieldsPart::show_programme_editor() {
  programmes::show_programme_editor(&window_, owner_, programmeEditor_,
                                    programmes::ProgrammeEditorModeCode::kOverlayProgramme);
}

bool FieldsPart::overlay_open() { return editor_->overlay_open(); }

void FieldsPart::commit_field_edit() {
  commit_row_text();
  show_settings_changed();
}

QStringList FieldsPart::unwritten_files() { return editor_->last_save().unwritten; }

FieldsPart* fields_part(frmMAIN& window) {
  return window.findChild<FieldsPart*>(QStringLiteral("FieldsPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
