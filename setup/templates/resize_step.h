#pragma once
// Step 12 of the template wizard: the edited still image resized, named and
// saved into the template.

#include <QRect>
#include <QString>

#include "setup/templates/wizard_context.h"

namespace templates {

// Step 12.
struct ResizeStep {
  int maximum = 200;  // scrollRESIZE's maximum
  QRect image;        // labPREVIEWIMAGE, relative to boxPREVIEWSCREEN's corner
  QString factor;     // txtRESIZE_FACTOR
  QString imageText;  // labPREVIEWIMAGE
  QString current;    // labEDITING6_CURRENT
  QString name;       // txtEDIT6_CHOOSEN_RENAME
  bool busy = false;  // the save runs: slider and "< BACK" off
};

class WizardResize : private WizardStepBase {
 public:
  explicit WizardResize(WizardContext& c) : WizardStepBase(c) {}

  // What the window shows of the step.
  const ResizeStep& shown() const { return shown_; }
  // The name the picture is saved under, proposed by the import.
  void propose_name(const QString& name) { shown_.name = name; }
  void set_maximum(int maximum) { shown_.maximum = maximum; }
  // The step's entry, and again after each change of the size: the screen
  // outline with the picture in it and the sizes.
  void show();

  void scrollRESIZE_Change(int value);
  void scrollRESIZE_Scroll(int value);
  void txtEDIT6_CHOOSEN_RENAME_Change(const QString& text);
  void cmdBACK_EDIT6_Click();
  // "ADD THIS FILE>": the whole edit on the source, the picture and its
  // times file in the template.
  void cmdNEXT_EDIT6_Click();

 private:
  ResizeStep shown_;
};

}  // namespace templates
