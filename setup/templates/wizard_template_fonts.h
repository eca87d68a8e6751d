#pragma once
// The fonts of the template being edited (or of the graphic being added) as
// the analysis found them, and their copy into the template, which makes it
// self-contained in fonts. Steps 7, 9 and 22 of the template wizard use them.

#include <QString>

#include "setup/templates/wizard_context.h"
#include "setup/templates/wizard_services.h"

namespace templates {

class WizardFonts : private WizardStepBase {
 public:
  explicit WizardFonts(WizardContext& c) : WizardStepBase(c) {}

  const TemplateFontList& list() const { return fonts_; }
  void clear() { fonts_.clear(); }
  // The fonts of a "fonts-dic" file.
  void restore(const QString& path);
  // Copies every font the template uses into it and writes its
  // "fonts-dic.ini"; false after message 149.
  bool copy_into_template();

 private:
  TemplateFontList fonts_;
};

}  // namespace templates
