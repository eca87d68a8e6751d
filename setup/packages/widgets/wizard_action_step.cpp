// Step 1 of the wizard window: the choice of action and the package to import.

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/packages/widgets/frm_export_import_wizard.h"
#include "setup/workspace/state.h"

namespace packages {

using mainwindow::make_button;
using mainwindow::make_label;
using mainwindow::make_option;

void frmEXPORT_IMPORT_WIZARD::build_action_step() {
  QGroupBox* frame = stepFrame(kStepAction);
  QVBoxLayout* column = frame_column(frame, nullptr, QString());
  const QString exportTip = QStringLiteral("Export data to a ZEB file.");
  selE_TEMPL = make_option(frame, "selE_TEMPL", QStringLiteral("Export template"), exportTip);
  selE_OVL_TEMPL = make_option(frame, "selE_OVL_TEMPL", QStringLiteral("Export overlay and its template"), exportTip);
  selE_PL_EVENT_OVL_TEMPL = make_option(frame, "selE_PL_EVENT_OVL_TEMPL",
                                   QStringLiteral("Export playlist, its events, overlays, and templates"), exportTip);
  selI = make_option(frame, "selI", QStringLiteral("Import (templates, overlays, events, playlists - automatic detection)"),
                QStringLiteral("Import from a ZEB file."));
  labSELECT_IMPORT_FILE = make_label(frame, "labSELECT_IMPORT_FILE", QStringLiteral("Please select a *.zeb file to import"));
  txtSELECT_IMPORT_FILE = new QLineEdit(frame);
  txtSELECT_IMPORT_FILE->setObjectName(QStringLiteral("txtSELECT_IMPORT_FILE"));
  cmdSELECT_IMPORT_FILE = make_button(frame, "cmdSELECT_IMPORT_FILE", QStringLiteral("Browse"));
  cmdBACK_ACTION = make_button(frame, "cmdBACK_ACTION", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_ACTION = make_button(frame, "cmdNEXT_ACTION", QStringLiteral("NEXT >"), QStringLiteral("Next step"));

  for (QRadioButton* b : {selE_TEMPL, selE_OVL_TEMPL, selE_PL_EVENT_OVL_TEMPL}) column->addWidget(b);
  column->addSpacing(18);
  column->addWidget(selI);
  auto* fileRow = new QHBoxLayout;
  fileRow->setContentsMargins(24, 0, 0, 0);
  fileRow->addWidget(txtSELECT_IMPORT_FILE, 1);
  fileRow->addWidget(cmdSELECT_IMPORT_FILE);
  auto* fileLabel = new QHBoxLayout;
  fileLabel->setContentsMargins(24, 6, 0, 0);
  fileLabel->addWidget(labSELECT_IMPORT_FILE);
  column->addLayout(fileLabel);
  column->addLayout(fileRow);
  column->addStretch(1);
  add_step_buttons(column, cmdBACK_ACTION, cmdNEXT_ACTION);

  const std::pair<QRadioButton*, WizardAction> actions[] = {{selE_TEMPL, WizardAction::kExportTemplate},
                                                            {selE_OVL_TEMPL, WizardAction::kExportOverlay},
                                                            {selE_PL_EVENT_OVL_TEMPL, WizardAction::kExportPlaylist},
                                                            {selI, WizardAction::kImport}};
  for (const auto& [b, action] : actions) {
    const WizardAction chosen = action;
    connect(b, &QRadioButton::toggled, this, [this, chosen](bool on) {
      if (on) wizard_->choose_action(chosen);
    });
  }
  connect(txtSELECT_IMPORT_FILE, &QLineEdit::textEdited, this, [this](const QString& t) { wizard_->import_file_edited(t); });
  connect(cmdSELECT_IMPORT_FILE, &QPushButton::clicked, this, [this] { wizard_->cmdSELECT_IMPORT_FILE_Click(); });
  connect(cmdNEXT_ACTION, &QPushButton::clicked, this, [this] { wizard_->next(); });
  connect(cmdBACK_ACTION, &QPushButton::clicked, this, [this] { wizard_->back(); });
}

void frmEXPORT_IMPORT_WIZARD::refresh_action() {
  const bool import = wizard_->import_file_shown();
  labSELECT_IMPORT_FILE->setVisible(import);
  txtSELECT_IMPORT_FILE->setEnabled(import);
  cmdSELECT_IMPORT_FILE->setEnabled(import);
  const QString file = wizard_->import_file();
  // The box being typed in keeps what was typed (blanks included).
  if (!txtSELECT_IMPORT_FILE->hasFocus() && txtSELECT_IMPORT_FILE->text() != file) txtSELECT_IMPORT_FILE->setText(file);
  cmdNEXT_ACTION->setEnabled(wizard_->action_next_enabled());
}

}  // namespace packages
