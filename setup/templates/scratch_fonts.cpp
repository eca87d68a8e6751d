/*
 * Lets the operator supply a font that a graphic lacks and carries it along into the template. A
 * font file is first copied into the scratch template and entered in the dictionary there, after
 * which the scratch template is analysed again. When the graphic joins the template,
 * bring_into_template copies the files named in the scratch dictionary and merges their entries
 * into the template's own. In both places the files are copied before the dictionary is saved, so
 * that no entry is written for a file that did not arrive.
 */
#include "setup/templates/scratch_fonts.h"

#include "common/pathnames.h"
#include "platform/fonts.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/graphics_steps.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

using workspace::MSG;
namespace msg = workspace::msg;

namespace {

const QString kDictionary = QStringLiteral("fonts-dic.ini");

bool font_extension(const QString& file) {
  const QString ext = common::GetExt(file).toLower();
  return ext == QLatin1String("ttf") || ext == QLatin1String("otf");
}

// The name the font file gets beside the template: one a dictionary line
// holds as it stands (no ";" or "=").
QString dictionary_file_name(const QString& file) {
  QString name = common::SafeFileName(common::GetFileName(file));
  // Turns "a;b=c.ttf" into "a_b_c.ttf".
  for (const QChar c : {QLatin1Char(';'), QLatin1Char('=')}) name.replace(c, QLatin1Char('_'));
  return name;
}

// The list with `fontName` mapped to `file` (its entry replaced, or one
// appended).
TemplateFontList with_font(TemplateFontList fonts, const QString& fontName, const QString& file) {
  // The list is taken by value, so the caller's stays as it was. Font names are compared exactly,
  // case included, and only the first match is replaced.
  for (TemplateFont& f : fonts) {
    if (f.FontName != fontName) continue;
    f.FontPath = file;
    f.FontFile = file.toLower();
    return fonts;
  }
  fonts.append(TemplateFont{fontName, file, file.toLower()});
  return fonts;
}

}  // namespace

void ScratchFonts::analyse_again() {
  const WizardContext::Wait wait(context_);
  context_.render_template_preview(context_.owner.state().settings.TempFolder, QStringLiteral("test"),
                                   wizard_work_folder(context_.owner.state().settings));
}

void ScratchFonts::look_again() {
  {
    // The block ends this wait before analyse_again starts its own. The fonts are refreshed first,
    // so that the analysis can find one installed just now.
    const WizardContext::Wait wait(context_);
    context_.services.refresh_system_fonts(context_.owner.state().settings.RootFolder);
  }
  analyse_again();
}

bool ScratchFonts::give_font_file(const QString& fontName, const QString& file) {
  // The extension alone is not enough: a file without a readable PostScript name is refused too,
  // before anything is written.
  if (!font_extension(file) || platform::font_postscript_name(file).isEmpty()) {
    const QString text =
        MSG(context_.messages(), workspace::MessageText(msg::kNotAFontFile, {common::GetFileName(file), fontName}));
    wizard_box(context_.owner, text, msg::kOperationCantDone, workspace::Buttons::kOk);
    return false;
  }
  const QString scratch = platform::with_trailing_separator(scratch_template(context_.owner.state()));
  const QString name = dictionary_file_name(file);
  const QString dictionary = scratch + kDictionary;
  if (!copy_into_folder(file, scratch, name)) {
    workspace::report_unwritten_files(context_.owner, {scratch + name});
    return false;
  }
  // The dictionary is read, changed and written back, so fonts given earlier keep their entries.
  // If saving fails, the copied file stays in the scratch folder without a new entry.
  if (!context_.services.save_template_fonts(dictionary, with_font(context_.services.read_template_fonts(dictionary),
                                                                   fontName, name))) {
    workspace::report_unwritten_files(context_.owner, {dictionary});
    return false;
  }
  analyse_again();
  return true;
}

bool ScratchFonts::bring_into_template() {
  const QString scratch = platform::with_trailing_separator(scratch_template(context_.owner.state()));
  const QString folder = context_.owner.state().overlay.TemplateFolder;
  const TemplateFontList given = context_.services.read_template_fonts(scratch + kDictionary);
  // With no fonts given this is a success, and the template's dictionary is not touched.
  if (given.is_empty()) return true;
  TemplateFontList fonts = context_.services.read_template_fonts(folder + kDictionary);
  for (const TemplateFont& f : given) {
    const QString source = platform::existing_file(scratch + f.FontPath);
    // An entry whose file is not found, or is not accepted by plain_file_in, is passed over
    // without failing the rest.
    if (source.isEmpty() || !plain_file_in(scratch, source)) continue;
    // A failed copy returns before the dictionary is saved: files copied so far stay in the
    // template, but its dictionary is unchanged.
    if (!copy_into_folder(source, folder, f.FontPath)) {
      workspace::report_unwritten_files(context_.owner, {folder + f.FontPath});
      return false;
    }
    // For a font both dictionaries name, the scratch entry wins; the template's other entries are
    // kept.
    fonts = with_font(fonts, f.FontName, f.FontPath);
  }
  if (!context_.services.save_template_fonts(folder + kDictionary, fonts)) {
    workspace::report_unwritten_files(context_.owner, {folder + kDictionary});
    return false;
  }
  return true;
}

}  // namespace templates
