#pragma once
// Step 9 of the template wizard: the name a PSD or GIF takes in the template
// and the fonts a PSD uses.

#include <QString>
#include <QStringList>

#include "setup/templates/wizard_context.h"

namespace templates {

class WizardFonts;

// Step 9.
struct NameFontsStep {
  QString name;        // txtEDIT3_CHOOSEN_RENAME
  QString extension;   // txtEDIT3_CHOOSEN_RENAME_EXT
  bool fontsVisible = false;
  QStringList fontLines;
  bool missing = false;  // a font without file: "ADD THIS FILE>" off, the alert shown
};

class WizardNameFonts : private WizardStepBase {
 public:
  WizardNameFonts(WizardContext& c, WizardFonts& fonts) : WizardStepBase(c), fonts_(fonts) {}

  // What the window shows of the step.
  const NameFontsStep& shown() const { return shown_; }
  // The step's entry: the chosen file's name and, for a PSD, its fonts.
  void enter();

  void txtEDIT3_CHOOSEN_RENAME_Change(const QString& text);
  void cmdBACK_EDIT3_Click();
  void cmdNEXT_EDIT3_Click();

 private:
  WizardFonts& fonts_;
  NameFontsStep shown_;
};

}  // namespace templates
