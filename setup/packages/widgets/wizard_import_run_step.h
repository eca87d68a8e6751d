#pragma once
// Step 7 of the wizard window: the import run, its two stages, the lines
// of the items it deploys and the result.

#include <QPlainTextEdit>
#include <QProgressBar>

#include "setup/packages/widgets/wizard_run_step.h"

namespace packages {

// The step's controls, named as the language files name them.
struct ImportRunControls {
  QLabel* labIMPORT1 = nullptr;
  QLabel* labIMPORT2 = nullptr;
  QLabel* imgIMPORT1 = nullptr;
  QLabel* imgIMPORT2 = nullptr;
  QPlainTextEdit* txtIMPORT2 = nullptr;
  QProgressBar* prgIMPORT2 = nullptr;  // the deployment's progress
  QLabel* labIMPORT_RESULT = nullptr;
  QPushButton* cmdBACK_IMPORT = nullptr;
  QPushButton* cmdNEXT_IMPORT = nullptr;
};

class ImportRunStep : public RunStep {
 public:
  // Builds the controls into `controls`, in the step's frame; `cancel` is
  // locked with the step's buttons.
  ImportRunStep(ImportRunControls& controls, QGroupBox* frame, const WizardRows::Pictures& pictures,
                QPushButton* cancel);
};

}  // namespace packages
