/*
 * Builds the wizard page where one of four actions is chosen and links it both ways to the
 * PackageWizard. The constructor creates the controls and lays them out, attach passes the
 * operator's clicks and typing on to the wizard, and refresh copies the wizard's state back into
 * the controls. The choice and the file path are held by the wizard, not here. attach must run
 * before refresh, because wizard_ is null until then.
 */
#include "setup/packages/widgets/wizard_action_step.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/packages/package_wizard.h"
#include "setup/packages/widgets/wizard_frame.h"

namespace packages {

using forms::make_button;
using forms::make_label;
using forms::make_option;

ActionStep::ActionStep(ActionStepControls& controls, QGroupBox* frame) : controls_(controls), frame_(frame) {
  // No heading name is given, so the column starts with just the 8-pixel space from frame_column.
  QVBoxLayout* column = frame_column(frame, nullptr, QString());
  const QString exportTip = QStringLiteral("Export data to a ZEB file.");
  controls_.selE_TEMPL = make_option(frame, "selE_TEMPL", QStringLiteral("Export template"), exportTip);
  controls_.selE_OVL_TEMPL =
      make_option(frame, "selE_OVL_TEMPL", QStringLiteral("Export overlay and its template"), exportTip);
  controls_.selE_PL_EVENT_OVL_TEMPL =
      make_option(frame, "selE_PL_EVENT_OVL_TEMPL",
                  QStringLiteral("Export playlist, its events, overlays, and templates"), exportTip);
  controls_.selI = make_option(frame, "selI",
                               QStringLiteral("Import (templates, overlays, events, playlists - automatic detection)"),
                               QStringLiteral("Import from a ZEB file."));
  controls_.labSELECT_IMPORT_FILE =
      make_label(frame, "labSELECT_IMPORT_FILE", QStringLiteral("Please select a *.zeb file to import"));
  controls_.txtSELECT_IMPORT_FILE = new QLineEdit(frame);
  controls_.txtSELECT_IMPORT_FILE->setObjectName(QStringLiteral("txtSELECT_IMPORT_FILE"));
  controls_.cmdSELECT_IMPORT_FILE = make_button(frame, "cmdSELECT_IMPORT_FILE", QStringLiteral("Browse"));
  controls_.cmdBACK_ACTION =
      make_button(frame, "cmdBACK_ACTION", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  controls_.cmdNEXT_ACTION =
      make_button(frame, "cmdNEXT_ACTION", QStringLiteral("NEXT >"), QStringLiteral("Next step"));

  // These three and selI end up as children of the same frame, so Qt's auto-exclusive radio
  // buttons form one group and checking one clears the others.
  for (QRadioButton* b : {controls_.selE_TEMPL, controls_.selE_OVL_TEMPL, controls_.selE_PL_EVENT_OVL_TEMPL})
    column->addWidget(b);
  column->addSpacing(18);
  column->addWidget(controls_.selI);
  auto* fileRow = new QHBoxLayout;
  fileRow->setContentsMargins(24, 0, 0, 0);
  fileRow->addWidget(controls_.txtSELECT_IMPORT_FILE, 1);
  fileRow->addWidget(controls_.cmdSELECT_IMPORT_FILE);
  auto* fileLabel = new QHBoxLayout;
  fileLabel->setContentsMargins(24, 6, 0, 0);
  fileLabel->addWidget(controls_.labSELECT_IMPORT_FILE);
  column->addLayout(fileLabel);
  column->addLayout(fileRow);
  column->addStretch(1);
  add_step_buttons(column, controls_.cmdBACK_ACTION, controls_.cmdNEXT_ACTION);
}

void ActionStep::attach(PackageWizard& wizard) {
  wizard_ = &wizard;
  const std::pair<QRadioButton*, WizardAction> actions[] = {{controls_.selE_TEMPL, WizardAction::kExportTemplate},
                                                            {controls_.selE_OVL_TEMPL, WizardAction::kExportOverlay},
                                                            {controls_.selE_PL_EVENT_OVL_TEMPL,
                                                             WizardAction::kExportPlaylist},
                                                            {controls_.selI, WizardAction::kImport}};
  for (const auto& [b, action] : actions) {
    // A structured binding cannot be captured by a lambda before C++20, hence the plain copy,
    // which each connection keeps for itself.
    const WizardAction chosen = action;
    QObject::connect(b, &QRadioButton::toggled, frame_, [this, chosen](bool on) {
      // Switching options toggles two buttons, the one cleared and the one checked; only the
      // checked one reports, so the wizard gets a single call.
      if (on) wizard_->choose_action(chosen);
    });
  }
  // textEdited fires for typing but not for setText, so the text that refresh writes is not sent
  // back to the wizard.
  QObject::connect(controls_.txtSELECT_IMPORT_FILE, &QLineEdit::textEdited, frame_,
                   [this](const QString& t) { wizard_->import_file_edited(t); });
  QObject::connect(controls_.cmdSELECT_IMPORT_FILE, &QPushButton::clicked, frame_,
                   [this] { wizard_->cmdSELECT_IMPORT_FILE_Click(); });
  QObject::connect(controls_.cmdNEXT_ACTION, &QPushButton::clicked, frame_, [this] { wizard_->next(); });
  QObject::connect(controls_.cmdBACK_ACTION, &QPushButton::clicked, frame_, [this] { wizard_->back(); });
}

void ActionStep::refresh() {
  const bool import = wizard_->import_file_shown();
  // The caption disappears outside import, while the box and its button stay in place greyed out.
  controls_.labSELECT_IMPORT_FILE->setVisible(import);
  controls_.txtSELECT_IMPORT_FILE->setEnabled(import);
  controls_.cmdSELECT_IMPORT_FILE->setEnabled(import);
  const QString file = wizard_->import_file();
  // The box being typed in keeps what was typed (blanks included).
  if (!controls_.txtSELECT_IMPORT_FILE->hasFocus() && controls_.txtSELECT_IMPORT_FILE->text() != file) {
    // setText moves the cursor to the end and clears the undo history, so it is kept for a text
    // that really differs.
    controls_.txtSELECT_IMPORT_FILE->setText(file);
  }
  controls_.cmdNEXT_ACTION->setEnabled(wizard_->action_next_enabled());
}

}  // namespace packages
