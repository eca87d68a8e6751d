#pragma once
// The way out of step 9 for a PSD whose font this computer lacks: the
// analysis of the graphic being added made again in the scratch template
// (after the operator installed the font, or gave it a font file), the font
// files given to the scratch template with its own font dictionary, and
// their move into the template when the graphic joins it, so that KX-Pictor
// finds them there through the template's "fonts-dic.ini".

#include <QString>

#include "setup/templates/wizard_context.h"

namespace templates {

class ScratchFonts : private WizardStepBase {
 public:
  explicit ScratchFonts(WizardContext& c) : WizardStepBase(c) {}

  // The system font dictionary written anew from the fonts installed now,
  // then the scratch template analysed again ("fonts-dic.used").
  void look_again();
  // The font `file` copied into the scratch template and named for
  // `fontName` in its dictionary, then the scratch template analysed again;
  // false, after its message, for a file that is no usable font or cannot
  // be copied.
  bool give_font_file(const QString& fontName, const QString& file);
  // The font files given so far copied into the template and named in its
  // "fonts-dic.ini"; false, after the message naming what could not be
  // written.
  [[nodiscard]] bool bring_into_template();

 private:
  void analyse_again();
};

}  // namespace templates
