#pragma once
// Step 22 of the wizard window: the template's description and its preview
// picture.

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace templates {

class WizardPageKit;

// The step's controls, named as the language files name them.
struct FinishPageControls {
  QPlainTextEdit* txtDESCRIPTION = nullptr;
  QWidget* previewAreaD = nullptr;
  QLabel* pictPREVIEWD = nullptr;
  QPushButton* cmdSELECT_IMAGE = nullptr;
  QPushButton* cmdEDIT_PICTURE = nullptr;
  QPushButton* cmdREFRESH_PREVIEW = nullptr;
  QLabel* labEDIT12_ADDING = nullptr;
};

class FinishPage {
 public:
  // Builds the controls into `controls` in the step's frame and connects them.
  FinishPage(FinishPageControls& controls, WizardPageKit& kit);
  void refresh();

 private:
  // The preview picture and the buttons that choose, edit and reload it.
  QWidget* build_picture(QWidget* frame);
  void connect_controls(QPushButton* back, QPushButton* next);

  FinishPageControls& controls_;
  WizardPageKit& kit_;
};

}  // namespace templates
