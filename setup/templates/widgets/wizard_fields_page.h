#pragma once
// Step 20 of the wizard window: the template's text fields and settings
// lists, their friendly names and the options of a list.

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace templates {

class WizardPageKit;

// The step's controls, named as the language files name them.
struct FieldsPageControls {
  QGroupBox* framePSD_FIELDS_SETUP = nullptr;
  QComboBox* lstPSD_FIELDS = nullptr;
  QPushButton* cmdPSD_FIELD_ADD = nullptr;
  QPushButton* cmdPSD_FIELDS_RENAME = nullptr;
  QPushButton* cmdPSD_FIELDS_DELETE = nullptr;
  QLabel* labPSD_FIELD_USERNAME = nullptr;
  QLineEdit* txtPSD_FIELD_USERNAME = nullptr;
  QGroupBox* framePSD_OPTIONS = nullptr;
  QRadioButton* optPSD_FIELD_TEXT = nullptr;
  QRadioButton* optPSD_FIELD_LIST = nullptr;
  QLabel* labPSD_FIELD_OPTIONS = nullptr;
  QComboBox* lstPSD_FIELD_OPTIONS = nullptr;
  QPushButton* cmdPSD_OPTION_ADD = nullptr;
  QPushButton* cmdPSD_OPTION_RENAME = nullptr;
  QPushButton* cmdPSD_OPTION_DELETE = nullptr;
  QLabel* labPSD_OPTION_USERNAME = nullptr;
  QLineEdit* txtPSD_OPTION_USERNAME = nullptr;
  QLabel* labPSD_FIELDS_CHECK = nullptr;  // the fields no layer holds, the tokens no field defines
};

class FieldsPage {
 public:
  // Builds the controls into `controls` in the step's frame and connects them.
  FieldsPage(FieldsPageControls& controls, WizardPageKit& kit);
  void refresh();

 private:
  void build_fields(QGroupBox* frame);
  void build_options();
  void connect_controls();

  FieldsPageControls& controls_;
  WizardPageKit& kit_;
  QGroupBox* frame_ = nullptr;
};

}  // namespace templates
