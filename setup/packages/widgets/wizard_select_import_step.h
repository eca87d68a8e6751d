#pragma once
// Step 6 of the wizard window: the items of the package to import, each
// ticked or not, the import option of the current one and the bindings
// box; why a package was refused.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace packages {

class PackageWizard;

// The step's controls, named as the language files name them.
struct SelectImportControls {
  QListWidget* lstSELECT_IMPORT = nullptr;
  QGroupBox* frameIMPORT_OPTION = nullptr;
  QLabel* labIMPORT_OPTION = nullptr;
  QRadioButton* selIMPORT_OVERWRITE = nullptr;
  QRadioButton* selIMPORT_RENAME = nullptr;
  QCheckBox* chkIGNORE_BINDINGS_IMP = nullptr;
  QLabel* labIMPORT_SELECT_NOTHING = nullptr;
  QLabel* labIMPORT_REFUSED = nullptr;
  QPushButton* cmdBACK_SELECT_IMPORT = nullptr;
  QPushButton* cmdNEXT_SELECT_IMPORT = nullptr;
};

class SelectImportStep {
 public:
  // Builds the controls into `controls`, in the step's frame.
  SelectImportStep(SelectImportControls& controls, QGroupBox* frame);
  // Hands the operator's choices to `wizard`.
  void attach(PackageWizard& wizard);
  // The list filled anew from the package read.
  void refresh_list();
  // The option frame of the current line.
  void refresh_option();

 private:
  SelectImportControls& controls_;
  QGroupBox* frame_;
  PackageWizard* wizard_ = nullptr;
  bool filling_ = false;
};

}  // namespace packages
