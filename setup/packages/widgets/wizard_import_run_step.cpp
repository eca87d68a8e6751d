/*
 * Fills the import run page from top to bottom: two stage rows, the read-only log of items, the
 * progress bar, the result line and the buttons. The controls are stored in the caller's struct,
 * and the log and bar also go into rows_, inherited from RunStep.
 */
#include "setup/packages/widgets/wizard_import_run_step.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace packages {

ImportRunStep::ImportRunStep(ImportRunControls& c, QGroupBox* frame, const WizardRows::Pictures& pictures,
                             QPushButton* cancel)
    : RunStep(frame, pictures, "labIMPORT_TITLE", QStringLiteral("Importing...")) {
  add_row(c.imgIMPORT1, "imgIMPORT1", c.labIMPORT1, "labIMPORT1", QStringLiteral("Unpacking the data"));
  add_row(c.imgIMPORT2, "imgIMPORT2", c.labIMPORT2, "labIMPORT2",
          QStringLiteral("Deployment of data in the working area"));
  c.txtIMPORT2 = new QPlainTextEdit(frame);
  c.txtIMPORT2->setObjectName(QStringLiteral("txtIMPORT2"));
  c.txtIMPORT2->setReadOnly(true);
  column_->addWidget(c.txtIMPORT2, 1);
  rows_.progress = c.txtIMPORT2;
  c.prgIMPORT2 = new QProgressBar(frame);
  c.prgIMPORT2->setObjectName(QStringLiteral("prgIMPORT2"));
  // A range of 0 to 0 would turn the bar into a busy indicator; 0 to 1 at value 0 shows it empty.
  c.prgIMPORT2->setRange(0, 1);
  c.prgIMPORT2->setValue(0);
  column_->addWidget(c.prgIMPORT2);
  rows_.bar = c.prgIMPORT2;
  c.labIMPORT_RESULT = add_result("labIMPORT_RESULT");
  column_->addWidget(c.labIMPORT_RESULT);
  add_buttons(c.cmdBACK_IMPORT, "cmdBACK_IMPORT", c.cmdNEXT_IMPORT, "cmdNEXT_IMPORT", cancel);
}

}  // namespace packages
