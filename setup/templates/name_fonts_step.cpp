#include "setup/templates/name_fonts_step.h"

#include "common/pathnames.h"
#include "common/strings.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/graphics_steps.h"
#include "setup/templates/wizard_fonts.h"
#include "setup/templates/wizard_template_fonts.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

void WizardNameFonts::enter() {
  const QString chosen = c_.owner.state().templates.ChosenFile;
  shown_ = NameFontsStep();
  shown_.name = common::GetBaseName(chosen).toLower();
  shown_.extension = QLatin1Char('.') + common::GetExt(chosen).toLower();
  fonts_.clear();
  if (common::GetExt(chosen).toUpper() == QLatin1String("PSD")) {
    fonts_.restore(scratch_template(c_.owner.state()) + QStringLiteral("/fonts-dic.used"));
    shown_.fontLines = name_step_font_lines(fonts_.list(), shown_.missing);
    shown_.fontsVisible = true;
  }
  c_.view.refresh(WizardPart::kNameFonts);
}

void WizardNameFonts::txtEDIT3_CHOOSEN_RENAME_Change(const QString& text) { shown_.name = text; }

void WizardNameFonts::cmdNEXT_EDIT3_Click() {
  if (shown_.missing) return;
  QString fileName;
  const bool accepted = c_.accept_graphic_name(shown_.name, shown_.extension, fileName);
  c_.view.refresh(WizardPart::kNameFonts);
  if (!accepted) return;
  // A file that could not be copied in is said; the step stays for another
  // name or another try.
  if (!copy_into_folder(c_.owner.state().templates.ChosenFile, c_.owner.state().overlay.TemplateFolder, fileName)) {
    workspace::report_unwritten_files(c_.owner, {c_.owner.state().overlay.TemplateFolder + fileName});
    return;
  }
  if (shown_.extension == QLatin1String(".psd")) fonts_.copy_into_template();
  c_.show_step(kStepGraphics);
}


void WizardNameFonts::cmdBACK_EDIT3_Click() { c_.leader.restart_import(); }

}  // namespace templates
