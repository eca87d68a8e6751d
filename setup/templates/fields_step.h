#pragma once
// Step 20 of the template wizard: the template's fields (a text, or a
// settings list) with their options and user-friendly names, saved into
// "fields.ini". The table itself is the state's fields.OverlayFields.

#include <QString>
#include <QStringList>

#include "setup/templates/wizard_context.h"

namespace templates {

// Step 20. The table itself is the state's fields.OverlayFields.
struct FieldsStep {
  bool setupVisible = false;   // framePSD_FIELDS_SETUP (only with a PSD in the template)
  QStringList fields;          // lstPSD_FIELDS: the field keys
  int field = 0;               // the field selected (1-based), 0: none
  bool detailVisible = false;  // user name, kind, option list and buttons, framePSD_OPTIONS
  QString userName;            // txtPSD_FIELD_USERNAME
  bool list = false;           // "Settings List" shown, else "Text"
  QStringList options;         // lstPSD_FIELD_OPTIONS: the option keys
  int option = 0;              // the option selected (1-based), 0: none
  bool optionNameVisible = false;
  QString optionName;  // txtPSD_OPTION_USERNAME
  // labPSD_FIELDS_CHECK: the fields that no layer of the template's PSD
  // files holds and the tokens that no field defines, one text each.
  QStringList check;
};

class WizardFields : private WizardStepBase {
 public:
  explicit WizardFields(WizardContext& c) : WizardStepBase(c) {}

  // What the window shows of the step.
  const FieldsStep& shown() const { return shown_; }
  // The step's entry: the fields of a template with a PSD in it.
  void enter();

  // index: the field or option clicked, from 1.
  void lstPSD_FIELDS_Click(int index);
  void optPSD_FIELD_TEXT_Click();
  void optPSD_FIELD_LIST_Click();
  void txtPSD_FIELD_USERNAME_Change(const QString& text);
  void cmdPSD_FIELD_ADD_Click();
  void cmdPSD_FIELDS_RENAME_Click();
  void cmdPSD_FIELDS_DELETE_Click();
  void lstPSD_FIELD_OPTIONS_Click(int index);
  void txtPSD_OPTION_USERNAME_Change(const QString& text);
  void cmdPSD_OPTION_ADD_Click();
  void cmdPSD_OPTION_RENAME_Click();
  void cmdPSD_OPTION_DELETE_Click();
  void cmdBACK_EDIT10_Click();
  void cmdNEXT_EDIT10_Click();

 private:
  void show_field();
  void check_fields();

  FieldsStep shown_;
};

}  // namespace templates
