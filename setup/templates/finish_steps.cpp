// Step 22 of the template wizard: the description, the preview picture
// "sample.gif", and the finish, which writes the fonts, the programme file,
// "fields.ini" and "readme.txt" into the template.

#include "setup/templates/finish_steps.h"

#include <QImageReader>

#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/image_edit.h"
#include "setup/templates/programme_step.h"
#include "setup/templates/template_folders.h"
#include "setup/templates/template_names.h"
#include "setup/templates/template_preview.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/templates/wizard_context.h"
#include "setup/templates/wizard_fonts.h"
#include "setup/templates/wizard_template_fonts.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace templates {

using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

// The three bytes are the UTF-8 byte order mark, which tells readers of the file its encoding.
bool write_readme(const QString& path, const QString& text) {
  return platform::write_file_replacing(path, QByteArray("\xEF\xBB\xBF") + common::Utf8Encode(text)) ==
         platform::kFileOk;
}

}  // namespace

void WizardFinish::enter() {
  const QString folder = context_.owner.state().overlay.TemplateFolder;
  const templates::TemplatesState& t = context_.wizard_state();
  // Kept for finish_template, which also writes the description back to the file it was read from.
  readmeRead_ = template_readme_path(context_.owner.state(), folder);
  shown_.description = read_template_readme(context_.owner.state(), folder);
  // A sample that exists is left alone, so a picture chosen earlier survives; only a template
  // without one gets it from its first graphic.
  if (platform::existing_file(folder + QStringLiteral("sample.gif")).isEmpty() && !t.TemplateGraphics.is_empty()) {
    make_sample(folder + t.TemplateGraphics[1].FileName, folder);
  }
  show_finish_picture();
}

void WizardFinish::make_sample(const QString& picture, const QString& folder) {
  const SampleGif made = make_sample_gif(picture, folder);
  // Without a source picture the image size in the state stays as it was.
  if (made.source.isEmpty()) return;
  context_.change_templates([&made](templates::TemplatesState& t) {
    t.ImageWidth = made.source.width();
    t.ImageHeight = made.source.height();
  });
}

void WizardFinish::show_finish_picture() {
  const QString sample =
      platform::existing_file(context_.owner.state().overlay.TemplateFolder + QStringLiteral("sample.gif"));
  const QRect area(QPoint(0, 0), context_.previewArea.isEmpty() ? QSize(400, 225) : context_.previewArea.size());
  QImageReader reader(sample);
  // The format is taken from the file's content, not its suffix, so a sample.gif that holds
  // another format can still be read if Qt has a reader for it.
  reader.setDecideFormatFromContent(true);
  const QSize size = sample.isEmpty() ? QSize() : reader.size();
  // A missing or unreadable sample gives an invalid size; then no picture is shown and its
  // rectangle is the whole area.
  shown_.picture = size.isValid() ? sample : QString();
  shown_.pictureRect = size.isValid() ? fit_picture(size, area, FitAlign::kWideAtTop) : area;
  context_.view.refresh(WizardPart::kFinish);
}

void WizardFinish::txtDESCRIPTION_Change(const QString& text) { shown_.description = text; }

// The description typed so far stays; only the picture is made anew.
void WizardFinish::cmdSELECT_IMAGE_Click() {
  std::optional<ImageSelection> selection;
  {
    const WizardContext::Wait wait(context_);
    selection = context_.services.select_image(context_.wizard_state().TemplateGraphics);
  }
  const QString folder = context_.owner.state().overlay.TemplateFolder;
  // No selection becomes an empty one, which fails both tests, so the present sample is merely
  // shown again. A graphic of the template goes before an imported file; its name is joined to the
  // folder, hence the name check.
  const ImageSelection chosen = selection.value_or(ImageSelection());
  if (!chosen.GraphicFile.isEmpty() && acceptable_name(chosen.GraphicFile)) {
    make_sample(folder + chosen.GraphicFile, folder);
  } else if (!chosen.ImportFile.isEmpty()) {
    make_sample(chosen.ImportFile, folder);
  }
  show_finish_picture();
}

void WizardFinish::cmdEDIT_PICTURE_Click() {
  const QString folder = context_.owner.state().overlay.TemplateFolder;
  const QString sample = platform::existing_file(folder + QStringLiteral("sample.gif"));
  if (!sample.isEmpty() && plain_file_in(folder, sample)) context_.services.shell_open(sample);
}

// cmdEDIT_PICTURE_Click opens the sample without redrawing it, so a changed picture is picked up
// here.
void WizardFinish::cmdREFRESH_PREVIEW_Click() { show_finish_picture(); }

// A failure does not stop the later writes: the other files are still tried, the unwritten ones
// are gathered and reported together, and true comes back only if nothing failed. Another try runs
// through all the steps again.
bool WizardFinish::finish_template() {
  const QString folder = context_.owner.state().overlay.TemplateFolder;
  context_.overlay_folder_is_template();
  shown_.adding = true;
  context_.view.refresh(WizardPart::kFinish);
  context_.services.process_events();

  bool failed = false;
  // A failed copy has given its message already.
  if (context_.template_holds_psd() && !fonts_.copy_into_template()) failed = true;
  if (!failed) {
    for (const TemplateFont& f : fonts_.list()) {
      // A bare file name counts as a font that was copied; an empty path or one with a backslash
      // does not. a.ttf passes, C:\fonts\a.ttf brings the message, and the loop ends at the first
      // such font.
      if (!f.FontPath.isEmpty() && !f.FontPath.contains(QLatin1Char('\\'))) continue;
      QString text = MSG(context_.messages(), msg::kCouldNotCopyFont);
      text.replace(QLatin1Char('$'), common::GetFileName(font_disk_path(f.FontPath)));
      wizard_box(context_.owner, text, msg::kOperationCantDone, Buttons::kOk);
      failed = true;
      break;
    }
  }
  context_.services.process_events();
  QStringList unwritten;
  // A template with graphics but no programme entry (the programme editor
  // was never opened) gets the programme step's one-entry stub, so that
  // an overlay made from it renders; one without graphics gets a header.
  const common::List<templates::TemplateGraphic>& graphics = context_.wizard_state().TemplateGraphics;
  // A programme file that has an entry is left as it is. Without graphics an existing file is kept
  // too, even if it has no entry.
  if (!graphics.is_empty() && !any_programme_entry(workspace::read_programme_ini(folder).Programmes)) {
    if (!write_one_entry_programme(context_.owner.env(), folder, graphics[1].BaseName))
      unwritten << folder + workspace::kProgrammeFileName;
  } else if (platform::existing_file(folder + workspace::kProgrammeFileName).isEmpty() &&
             !write_programme_stub(context_.owner.env(), folder)) {
    unwritten << folder + workspace::kProgrammeFileName;
  }
  if (!workspace::save_fields_ini(context_.owner.state(), folder + workspace::kFieldsFileName))
    unwritten << folder + workspace::kFieldsFileName;
  const QString description = common::trim_blanks(shown_.description);
  const QString readme = platform::resolve_for_write(folder + QStringLiteral("readme.txt"));
  if (!write_readme(readme, description)) unwritten << readme;
  // A description read from the language's own readme goes back there too,
  // so it shows as edited.
  if (!readmeRead_.isEmpty() && common::GetFileName(readmeRead_).toLower() != QLatin1String("readme.txt") &&
      plain_file_in(folder, readmeRead_) && !write_readme(readmeRead_, description)) {
    // A readme read from readme.txt, in upper or lower case, does not get here, as it was written
    // just above.
    unwritten << readmeRead_;
  }
  // A template that could not be written whole is not finished: the step
  // stays, so that the operator can try again.
  if (!unwritten.isEmpty()) {
    workspace::report_unwritten_files(context_.owner, unwritten);
    failed = true;
  }
  // Set after a failure too, since some of the files may have been written by then.
  context_.treeRefreshDue = true;
  shown_.adding = false;
  context_.view.refresh(WizardPart::kFinish);
  // The wizard's state takes the description only when the template is whole.
  if (!failed)
    context_.change_templates([&description](templates::TemplatesState& t) { t.wizard.Description = description; });
  return !failed;
}

void WizardFinish::cmdBACK_EDIT12_Click() { context_.show_step(WizardStep::kProgramme); }

void WizardFinish::cmdNEXT_EDIT12_Click() {
  // After a failure the leader is not called, and the step stays with the typed description still
  // in shown_.
  if (finish_template()) context_.leader.finish_with_template();
}

}  // namespace templates
