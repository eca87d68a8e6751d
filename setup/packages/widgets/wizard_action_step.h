#pragma once
// Step 1 of the wizard window: the choice of action and the package to
// import.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace packages {

class PackageWizard;

// The step's controls, named as the language files name them.
struct ActionStepControls {
  QRadioButton* selE_TEMPL = nullptr;
  QRadioButton* selE_OVL_TEMPL = nullptr;
  QRadioButton* selE_PL_EVENT_OVL_TEMPL = nullptr;
  QRadioButton* selI = nullptr;
  QLabel* labSELECT_IMPORT_FILE = nullptr;
  QLineEdit* txtSELECT_IMPORT_FILE = nullptr;
  QPushButton* cmdSELECT_IMPORT_FILE = nullptr;
  QPushButton* cmdBACK_ACTION = nullptr;
  QPushButton* cmdNEXT_ACTION = nullptr;
};

class ActionStep {
 public:
  // Builds the controls into `controls`, in the step's frame.
  ActionStep(ActionStepControls& controls, QGroupBox* frame);
  // Hands the operator's choices to `wizard`.
  void attach(PackageWizard& wizard);
  void refresh();

 private:
  ActionStepControls& controls_;
  QGroupBox* frame_;
  PackageWizard* wizard_ = nullptr;
};

}  // namespace packages
