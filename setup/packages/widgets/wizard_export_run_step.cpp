/*
 * Fills the export run page from top to bottom: three stage rows, the file and folder displays,
 * the result line and the buttons. RunStep supplies the building helpers and the shared rows_ and
 * column_; this constructor has the new controls stored in the caller's struct.
 */
#include "setup/packages/widgets/wizard_export_run_step.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"

namespace packages {

ExportRunStep::ExportRunStep(ExportRunControls& c, QGroupBox* frame, const WizardRows::Pictures& pictures,
                             QPushButton* cancel)
    : RunStep(frame, pictures, "labEXPORT_TITLE", QStringLiteral("Exporting...")) {
  add_row(c.imgEXPORT_PREPARE0, "imgEXPORT_PREPARE0", c.labEXPORT_0, "labEXPORT_0",
          QStringLiteral("Preparing the data"));
  add_row(c.imgEXPORT_PREPARE1, "imgEXPORT_PREPARE1", c.labEXPORT_1, "labEXPORT_1",
          QStringLiteral("Preparing the output file"));
  add_row(c.imgEXPORT_WRITE, "imgEXPORT_WRITE", c.labEXPORT_2, "labEXPORT_2",
          QStringLiteral("Writing the file to output folder"));
  c.txtEXPORT_FILE = forms::make_display(frame, "txtEXPORT_FILE");
  c.txtEXPORT_FOLDER = forms::make_display(frame, "txtEXPORT_FOLDER");
  column_->addWidget(c.txtEXPORT_FILE);
  column_->addWidget(c.txtEXPORT_FOLDER);
  // rows_ gets the same two pointers as the struct, so both refer to one pair of boxes.
  rows_.file = c.txtEXPORT_FILE;
  rows_.folder = c.txtEXPORT_FOLDER;
  c.labEXPORT_RESULT = add_result("labEXPORT_RESULT");
  column_->addSpacing(10);
  column_->addWidget(c.labEXPORT_RESULT);
  // The stretch takes up the spare height below the result line.
  column_->addStretch(1);
  add_buttons(c.cmdBACK_EXPORT, "cmdBACK_EXPORT", c.cmdNEXT_EXPORT, "cmdNEXT_EXPORT", cancel);
}

}  // namespace packages
