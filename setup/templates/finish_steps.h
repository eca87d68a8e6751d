#pragma once
// Step 22 of the template wizard: the description, the preview picture and
// the finish.

#include <QRect>
#include <QString>

#include "setup/templates/wizard_context.h"

namespace templates {

// Step 22.
struct FinishStep {
  QString description;  // txtDESCRIPTION
  QString picture;      // "sample.gif" shown in pictPREVIEWD, "" when there is none
  QRect pictureRect;    // where it is shown in its area
  bool adding = false;  // labEDIT12_ADDING
};

class WizardFonts;

class WizardFinish : private WizardStepBase {
 public:
  WizardFinish(WizardContext& c, WizardFonts& fonts) : WizardStepBase(c), fonts_(fonts) {}

  // What the window shows of the step.
  const FinishStep& shown() const { return shown_; }
  // The step's entry: the template's description and its preview picture
  // (made from its first graphic when there is none).
  void enter();
  void txtDESCRIPTION_Change(const QString& text);
  void cmdSELECT_IMAGE_Click();
  void cmdEDIT_PICTURE_Click();
  void cmdREFRESH_PREVIEW_Click();
  void cmdBACK_EDIT12_Click();
  // "TEMPLATE DONE".
  void cmdNEXT_EDIT12_Click();

 private:
  void show_finish_picture();
  // The template's sample picture from `picture`; the picture's size goes
  // into the image size of the working state.
  void make_sample(const QString& picture, const QString& folder);
  // Writes the template's files; false when a font is not in the template.
  bool finish_template();

  WizardFonts& fonts_;
  FinishStep shown_;
  QString readmeRead_;  // the readme the description came from
};

}  // namespace templates
