/*
 * Runs the wizard step that names a chosen graphic and, for a PSD, shows the fonts it uses.
 * enter() resets what is shown and loads the font list through show_fonts(), which runs again
 * after a new font search or after a font file is given. While a font has no file, Next does
 * nothing. Otherwise Next has the name accepted, brings given font files into the template, copies
 * the graphic and then the fonts, and moves on to the graphics step.
 */
#include "setup/templates/name_fonts_step.h"

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/fonts.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/graphics_steps.h"
#include "setup/templates/wizard_fonts.h"
#include "setup/templates/wizard_template_fonts.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

using workspace::MSG;
namespace msg = workspace::msg;

namespace {

// A font file dialog's filter: TrueType and OpenType files.
constexpr char kFontFileFilter[] = "*.ttf;*.otf|*.ttf;*.otf";

}  // namespace

void WizardNameFonts::enter() {
  const QString chosen = context_.wizard_state().ChosenFile;
  // Starting from a fresh state keeps fontsVisible and missing false for anything but a PSD, so
  // Next is not held up by the fonts of an earlier graphic.
  shown_ = NameFontsStep();
  shown_.name = common::GetBaseName(chosen).toLower();
  shown_.extension = QLatin1Char('.') + common::GetExt(chosen).toLower();
  fonts_.clear();
  if (common::GetExt(chosen).toUpper() == QLatin1String("PSD")) show_fonts();
  context_.view.refresh(WizardPart::kNameFonts);
}

void WizardNameFonts::show_fonts() {
  fonts_.restore(scratch_template(context_.owner.state()) + QStringLiteral("/fonts-dic.used"));
  // This call also delivers shown_.missing, the flag that cmdNEXT_EDIT3_Click() checks first.
  shown_.fontLines = name_step_font_lines(fonts_.list(), shown_.missing);
  shown_.fontsVisible = true;
  // The list may be shorter after a reload; a selection past its end falls back to 0, none.
  if (shown_.font > fonts_.list().upper_bound()) shown_.font = 0;
  QStringList missing;
  for (const TemplateFont& f : fonts_.list()) {
    if (f.FontPath.isEmpty()) missing << f.FontName;
  }
  shown_.wayOut = missing.isEmpty()
                      ? QString()
                      : MSG(context_.messages(),
                            workspace::MessageText(msg::kFontsMissingWayOut,
                                                   {missing.join(QStringLiteral(", ")), platform::user_font_folder()}));
}

void WizardNameFonts::lstEDIT3_FONTS_Click(int index) {
  if (index < 1 || index > fonts_.list().upper_bound()) return;
  shown_.font = index;
}

void WizardNameFonts::cmdEDIT3_FONTS_AGAIN_Click() {
  if (!shown_.fontsVisible) return;
  // The search must come before show_fonts(), which reads its result from the scratch template.
  scratch_.look_again();
  show_fonts();
  context_.view.refresh(WizardPart::kNameFonts);
}

// A selected font counts only if it lacks a file. With fonts 2 and 3 missing, selection 3 gives
// font 3, while selection 1 or 0 gives font 2. Empty means that nothing is missing.
QString WizardNameFonts::font_wanting_file() const {
  const TemplateFontList& fonts = fonts_.list();
  if (shown_.font >= 1 && shown_.font <= fonts.upper_bound() && fonts[shown_.font].FontPath.isEmpty()) {
    return fonts[shown_.font].FontName;
  }
  for (const TemplateFont& f : fonts) {
    if (f.FontPath.isEmpty()) return f.FontName;
  }
  return QString();
}

void WizardNameFonts::cmdEDIT3_FONT_FILE_Click() {
  const QString font = font_wanting_file();
  if (!shown_.fontsVisible || font.isEmpty()) return;
  const QString file =
      context_.services.ask_open_file(MSG(context_.messages(), workspace::MessageText(msg::kFontFileFor, {font})),
                                      QString::fromLatin1(kFontFileFilter),
                                      context_.owner.state().startup.LastFolderTemplates);
  if (file.isEmpty() || !scratch_.give_font_file(font, file)) return;
  show_fonts();
  context_.view.refresh(WizardPart::kNameFonts);
}

// The text is only stored; it is judged when Next is clicked.
void WizardNameFonts::txtEDIT3_CHOOSEN_RENAME_Change(const QString& text) { shown_.name = text; }

void WizardNameFonts::cmdNEXT_EDIT3_Click() {
  if (shown_.missing) return;
  QString fileName;
  const bool accepted = context_.accept_graphic_name(shown_.name, shown_.extension, fileName);
  context_.view.refresh(WizardPart::kNameFonts);
  if (!accepted) return;
  // The font files given for the graphic join the template first.
  if (shown_.extension == QLatin1String(".psd") && !scratch_.bring_into_template()) return;
  // A file that could not be copied in is said; the step stays for another
  // name or another try.
  if (!copy_into_folder(context_.wizard_state().ChosenFile, context_.owner.state().overlay.TemplateFolder, fileName)) {
    workspace::report_unwritten_files(context_.owner, {context_.owner.state().overlay.TemplateFolder + fileName});
    return;
  }
  if (shown_.extension == QLatin1String(".psd")) fonts_.copy_into_template();
  context_.show_step(WizardStep::kGraphics);
}

void WizardNameFonts::cmdBACK_EDIT3_Click() { context_.leader.restart_import(); }

}  // namespace templates
