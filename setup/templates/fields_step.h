#pragma once
// Step 20 of the template wizard: the template's fields (a text, or a
// settings list) with their options and user-friendly names, saved into
// "fields.ini". The table itself is the state's fields.OverlayFields.

#include <QString>

#include "setup/templates/finish_steps.h"

namespace templates {

class WizardContext;

class WizardFields {
 public:
  explicit WizardFields(WizardContext& c) : c_(c) {}
  WizardFields(const WizardFields&) = delete;
  WizardFields& operator=(const WizardFields&) = delete;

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

  WizardContext& c_;
  FieldsStep shown_;
};

}  // namespace templates
