#pragma once
// Step 5 of the wizard window: the export run, its three stages, the
// package's name and path and the result.

#include <QLineEdit>

#include "setup/packages/widgets/wizard_run_step.h"

namespace packages {

// The step's controls, named as the language files name them.
struct ExportRunControls {
  QLabel* labEXPORT_0 = nullptr;
  QLabel* labEXPORT_1 = nullptr;
  QLabel* labEXPORT_2 = nullptr;
  QLabel* imgEXPORT_PREPARE0 = nullptr;
  QLabel* imgEXPORT_PREPARE1 = nullptr;
  QLabel* imgEXPORT_WRITE = nullptr;
  QLineEdit* txtEXPORT_FILE = nullptr;
  QLineEdit* txtEXPORT_FOLDER = nullptr;
  QLabel* labEXPORT_RESULT = nullptr;
  QPushButton* cmdBACK_EXPORT = nullptr;
  QPushButton* cmdNEXT_EXPORT = nullptr;
};

class ExportRunStep : public RunStep {
 public:
  // Builds the controls into `controls`, in the step's frame; `cancel` is
  // locked with the step's buttons.
  ExportRunStep(ExportRunControls& controls, QGroupBox* frame, const WizardRows::Pictures& pictures,
                QPushButton* cancel);
};

}  // namespace packages
