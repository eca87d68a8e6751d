/*
 * Makes a template carry its own fonts. The earlier dictionary is read and removed, a preview
 * render runs, and the fonts found are read back and completed from the earlier dictionary. Then
 * unused font files are deleted, the used ones copied in, and a new dictionary is written. The
 * order matters, as each step relies on the files or the list the one before it left.
 */
#include "setup/templates/wizard_template_fonts.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/graphic_import.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/graphics_steps.h"
#include "setup/templates/template_names.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/templates/wizard_context.h"
#include "setup/templates/wizard_fonts.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

using workspace::MSG;
namespace msg = workspace::msg;

namespace {

// Deletes only when the resolved path passes plain_file_in for this folder; a missing file is
// passed over.
void remove_in_folder(const QString& folder, const QString& name) {
  const QString real = platform::resolve_case(platform::join_path(folder, name));
  if (!real.isEmpty() && plain_file_in(folder, real)) QFile::remove(real);
}

}  // namespace

void WizardFonts::restore(const QString& path) { fonts_ = context_.services.read_template_fonts(path); }

bool WizardFonts::copy_into_template() {
  const workspace::CurrentOverlay& o = context_.owner.state().overlay;
  const QString folder = o.TemplateFolder;
  // Must be read before the next line deletes it, because keep_fonts_of_template needs the old
  // mapping.
  const TemplateFontList earlier = context_.services.read_template_fonts(folder + QStringLiteral("fonts-dic.ini"));
  remove_in_folder(folder, QStringLiteral("fonts-dic.ini"));
  {
    // Makes waiting() true for the length of the render; the block ends it before the fonts are
    // read.
    const WizardContext::Wait wait(context_);
    context_.render_template_preview(context_.owner.state().settings.TemplatesFolder, o.TemplateName,
                                     wizard_work_folder(context_.owner.state().settings));
  }
  restore(folder + QStringLiteral("fonts-dic.used"));
  // Runs before the cleanup, otherwise a file known only from the earlier dictionary would count
  // as unused and be deleted.
  keep_fonts_of_template(fonts_, earlier, folder);

  QSet<QString> used;
  for (const TemplateFont& f : fonts_) used.insert(f.FontFile);
  for (const QString& file : template_font_files(folder)) {
    if (!used.contains(file)) remove_in_folder(folder, file);
  }
  if (fonts_.is_empty()) return true;

  for (TemplateFont& f : fonts_) {
    if (f.FontPath.isEmpty()) continue;
    const bool path = f.FontPath.contains(QLatin1Char('\\'));
    // A bare name already lies in the template, so source and target are the same file and no copy
    // is needed.
    const QString source = path ? font_disk_path(f.FontPath) : folder + f.FontPath;
    const QString fileName = font_file_name(f.FontPath);
    const QString target = platform::resolve_for_write(folder + fileName);
    bool written = true;
    if (font_copy_needed(source, target)) {
      written = copy_into_folder(source, folder, fileName);
      if (f.FontFile.endsWith(QStringLiteral(".pfb"))) {
        // A Type 1 font keeps its metrics in a second file: for "x.pfb" the last three characters
        // are exchanged to give "x.pfm". A missing metrics file is no error, but a failed copy of
        // it is.
        const QString metrics = common::CutRight(source, 3) + QStringLiteral("pfm");
        if (QFileInfo(metrics).isFile() &&
            !copy_into_folder(metrics, folder, common::CutRight(fileName, 3) + QStringLiteral("pfm"))) {
          written = false;
        }
      }
    }
    const QFileInfo copied(target);
    // The size is checked even when no copy was needed, so a source that has vanished ends here
    // too.
    if (!written || !copied.isFile() || copied.size() != QFileInfo(source).size()) {
      QString text = MSG(context_.messages(), msg::kCouldNotCopyFont);
      text.replace(QLatin1Char('$'), common::GetFileName(source));
      wizard_box(context_.owner, text, msg::kFileOverwrite, workspace::Buttons::kOkCancel,
                 workspace::BoxIcon::kExclamation);
      return false;
    }
    // From here on the dictionary refers to the copy in the template, not to the system's file.
    f.FontPath = fileName;
  }
  // Reached only after each font with a path has been copied or found up to date.
  context_.services.save_template_fonts(folder + QStringLiteral("fonts-dic.ini"), fonts_);
  remove_in_folder(folder, QStringLiteral("fonts-dic.used"));
  return true;
}

}  // namespace templates
