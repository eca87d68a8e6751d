#pragma once
// Step 8 of the wizard window: the format of the graphic file to add and
// the line about its analysis.

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace templates {

class WizardPageKit;

// The step's controls, named as the language files name them.
struct AddGraphicPageControls {
  QRadioButton* optPSD = nullptr;
  QRadioButton* optGIF = nullptr;
  QRadioButton* optPNG = nullptr;
  QRadioButton* optPNG_A = nullptr;
  QRadioButton* optJPG = nullptr;
  QButtonGroup* formatGroup = nullptr;
  QLabel* formatLabels[5] = {};  // labPSD ... labJPG
  QLabel* txtANALYSING = nullptr;
  QLabel* imgHOURGLASS = nullptr;
  QPushButton* cmdBACK_EDIT2 = nullptr;
  QPushButton* cmdNEXT_EDIT2 = nullptr;
};

class AddGraphicPage {
 public:
  // Builds the controls into `controls` in the step's frame and connects them.
  AddGraphicPage(AddGraphicPageControls& controls, WizardPageKit& kit);
  void refresh();

 private:
  AddGraphicPageControls& controls_;
  WizardPageKit& kit_;
};

}  // namespace templates
