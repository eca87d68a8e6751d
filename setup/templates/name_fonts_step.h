#pragma once
// Step 9 of the template wizard: the name a PSD or GIF takes in the template
// and the fonts a PSD uses, with the way on for a font this computer lacks.

#include <QString>
#include <QStringList>

#include "setup/templates/scratch_fonts.h"
#include "setup/templates/wizard_context.h"

namespace templates {

class WizardFonts;

// Step 9.
struct NameFontsStep {
  QString name;       // txtEDIT3_CHOOSEN_RENAME
  QString extension;  // txtEDIT3_CHOOSEN_RENAME_EXT
  bool fontsVisible = false;
  QStringList fontLines;
  bool missing = false;  // a font without file: "ADD THIS FILE>" off, the alert shown
  int font = 0;          // the font selected in lstEDIT3_FONTS (1-based), 0: none
  // labEDIT3_FONTS_WAY_OUT: while a font is missing, which and what to do.
  QString wayOut;
};

class WizardNameFonts : private WizardStepBase {
 public:
  WizardNameFonts(WizardContext& c, WizardFonts& fonts) : WizardStepBase(c), fonts_(fonts), scratch_(c) {}

  // What the window shows of the step.
  const NameFontsStep& shown() const { return shown_; }
  // The step's entry: the chosen file's name and, for a PSD, its fonts.
  void enter();

  void txtEDIT3_CHOOSEN_RENAME_Change(const QString& text);
  // index: the font clicked, from 1.
  void lstEDIT3_FONTS_Click(int index);
  // "Look again": the fonts installed since, found.
  void cmdEDIT3_FONTS_AGAIN_Click();
  // "Use a font file...": a font file for the selected missing font (the
  // first missing one when none is selected).
  void cmdEDIT3_FONT_FILE_Click();
  void cmdBACK_EDIT3_Click();
  void cmdNEXT_EDIT3_Click();

 private:
  // The fonts of the scratch template's analysis.
  void show_fonts();
  QString font_wanting_file() const;

  WizardFonts& fonts_;
  ScratchFonts scratch_;
  NameFontsStep shown_;
};

}  // namespace templates
