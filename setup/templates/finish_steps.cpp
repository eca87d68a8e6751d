// Steps 21 and 22 of the template wizard: the template's playback programme
// (a one-entry stub for a template without one) and the finish: the
// description, the preview picture "sample.gif", the fonts, the programme
// file, "fields.ini" and "readme.txt".

#include <QFile>
#include <QImageReader>

#include "common/foldertree.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/graphics_steps.h"
#include "setup/templates/image_edit.h"
#include "setup/templates/template_folders.h"
#include "setup/templates/template_names.h"
#include "setup/templates/template_preview.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/templates/wizard_fonts.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/programme_file.h"

namespace templates {

using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

bool any_programme_entry(const workspace::List<workspace::Programme>& programmes) {
  for (const workspace::Programme& p : programmes) {
    if (p.Entries.upperBound() >= 1) return true;
  }
  return false;
}

// A programme of one entry: the first graphic, everything else 0.
[[nodiscard]] bool writeProgrammeStub(const workspace::Environment& env, const QString& folder, const QString& baseName) {
  const QStringList lines = {workspace::ini_header_line(env, QStringLiteral("playback program stub")),
                             QStringLiteral("file = ") + baseName + QStringLiteral(".times"),
                             QStringLiteral("delay = 0"),
                             QStringLiteral("Transparency = 0"),
                             QStringLiteral("MoveFromPrevious = 0"),
                             QStringLiteral("MoveFromPreviousDur = 0"),
                             QStringLiteral("noAnimationMove = 0"),
                             QStringLiteral("repeat = 0"),
                             QStringLiteral("noAnimation = 0"),
                             QStringLiteral("x = 0"),
                             QStringLiteral("y = 0")};
  QByteArray text;
  for (const QString& line : lines) text += common::AnsiBytes(line) + "\r\n";
  return platform::write_file_replacing(platform::resolve_for_write(folder + QStringLiteral("programme.ini")), text) ==
         platform::kFileOk;
}

void remove_times_files(const QString& folder) {
  for (const QString& name : platform::list_folder(folder, QStringLiteral("*.times"))) {
    const QString path = folder + name;
    if (plain_file_in(folder, path)) QFile::remove(path);
  }
}

bool write_readme(const QString& path, const QString& text) {
  return platform::write_file_replacing(path, QByteArray("\xEF\xBB\xBF") + common::Utf8Encode(text)) == platform::kFileOk;
}

}  // namespace

// Step 21.

void TemplateWizard::prepare_programme_step() {
  const workspace::CurrentOverlay& o = c_.owner.state().overlay;
  const workspace::TemplatesState& t = c_.owner.state().templates;
  const QString work = wizard_work_folder(c_.owner.state().settings);
  c_.set_overlay_folder(work);
  platform::make_folders(work);
  if (platform::existing_file(work + QStringLiteral("programme.ini")).isEmpty()) {
    const QString own = platform::existing_file(o.TemplateFolder + QStringLiteral("programme.ini"));
    if (!own.isEmpty() && !copy_into_folder(own, work, QStringLiteral("programme.ini"))) {
      workspace::report_unwritten_files(c_.owner, {work + QStringLiteral("programme.ini")});
    }
  }
  workspace::restore_programme_ini(c_.owner, work);
  if (!any_programme_entry(c_.owner.state().programmes.Programmes) && !t.TemplateGraphics.isEmpty() &&
      !writeProgrammeStub(c_.owner.env(), work, t.TemplateGraphics[1].BaseName)) {
    workspace::report_unwritten_files(c_.owner, {work + QStringLiteral("programme.ini")});
  }
  remove_times_files(work);
  {
    const WizardContext::Wait wait(c_);
    c_.services.render_template(c_.owner.state().settings.TemplatesFolder, o.TemplateName, work);
  }
  restore_template_fonts(o.TemplateFolder + QStringLiteral("fonts-dic.used"));
  c_.owner.announce(workspace::Aspect::kProgrammes);
}

void TemplateWizard::cmdPROGRAMME_EDITOR_Click() {
  const workspace::CurrentOverlay& o = c_.owner.state().overlay;
  const QString work = wizard_work_folder(c_.owner.state().settings);
  c_.set_overlay_folder(work);
  {
    const WizardContext::Wait wait(c_);
    c_.services.edit_programme(work);
  }
  const QString edited = platform::existing_file(work + QStringLiteral("programme.ini"));
  if (!edited.isEmpty() && !copy_into_folder(edited, o.TemplateFolder, QStringLiteral("programme.ini"))) {
    workspace::report_unwritten_files(c_.owner, {o.TemplateFolder + QStringLiteral("programme.ini")});
  }
  c_.overlay_folder_is_template();
}

// Step 22.

void TemplateWizard::prepare_finish_step() {
  const QString folder = c_.owner.state().overlay.TemplateFolder;
  const workspace::TemplatesState& t = c_.owner.state().templates;
  readmeRead_ = template_readme_path(c_.owner.state(), folder);
  finish_.description = read_template_readme(c_.owner.state(), folder);
  if (platform::existing_file(folder + QStringLiteral("sample.gif")).isEmpty() && !t.TemplateGraphics.isEmpty()) {
    make_sample(folder + t.TemplateGraphics[1].FileName, folder);
  }
  show_finish_picture();
}

void TemplateWizard::make_sample(const QString& picture, const QString& folder) {
  const SampleGif made = make_sample_gif(picture, folder);
  if (made.source.isEmpty()) return;
  c_.change_templates([&made](workspace::TemplatesState& t) {
    t.ImageWidth = made.source.width();
    t.ImageHeight = made.source.height();
  });
}

void TemplateWizard::show_finish_picture() {
  const QString sample = platform::existing_file(c_.owner.state().overlay.TemplateFolder + QStringLiteral("sample.gif"));
  const QRect area(QPoint(0, 0), c_.previewArea.isEmpty() ? QSize(400, 225) : c_.previewArea.size());
  QImageReader reader(sample);
  reader.setDecideFormatFromContent(true);
  const QSize size = sample.isEmpty() ? QSize() : reader.size();
  finish_.picture = size.isValid() ? sample : QString();
  finish_.pictureRect = size.isValid() ? fit_picture(size, area, FitAlign::kWideAtTop) : area;
  c_.view.refresh(WizardPart::kFinish);
}

void TemplateWizard::txtDESCRIPTION_Change(const QString& text) { finish_.description = text; }

// The description typed so far stays; only the picture is made anew.
void TemplateWizard::cmdSELECT_IMAGE_Click() {
  std::optional<ImageSelection> selection;
  {
    const WizardContext::Wait wait(c_);
    selection = c_.services.select_image();
  }
  const QString folder = c_.owner.state().overlay.TemplateFolder;
  const ImageSelection chosen = selection.value_or(ImageSelection());
  if (!chosen.GraphicFile.isEmpty() && acceptable_name(chosen.GraphicFile)) {
    make_sample(folder + chosen.GraphicFile, folder);
  } else if (!chosen.ImportFile.isEmpty()) {
    make_sample(chosen.ImportFile, folder);
  }
  show_finish_picture();
}

void TemplateWizard::cmdEDIT_PICTURE_Click() {
  const QString folder = c_.owner.state().overlay.TemplateFolder;
  const QString sample = platform::existing_file(folder + QStringLiteral("sample.gif"));
  if (!sample.isEmpty() && plain_file_in(folder, sample)) c_.services.shell_open(sample);
}

void TemplateWizard::cmdREFRESH_PREVIEW_Click() { show_finish_picture(); }

bool TemplateWizard::finish_template() {
  const QString folder = c_.owner.state().overlay.TemplateFolder;
  c_.overlay_folder_is_template();
  finish_.adding = true;
  c_.view.refresh(WizardPart::kFinish);
  c_.services.process_events();

  bool failed = false;
  // A failed copy has given its message already.
  if (c_.template_holds_psd() && !copy_template_fonts()) failed = true;
  if (!failed) {
    for (const TemplateFont& f : fonts_) {
      if (!f.FontPath.isEmpty() && !f.FontPath.contains(QLatin1Char('\\'))) continue;
      QString text = MSG(messages(), msg::kCouldNotCopyFont);
      text.replace(QLatin1Char('$'), common::GetFileName(font_disk_path(f.FontPath)));
      wizard_box(c_.owner, text, msg::kOperationCantDone, Buttons::kOk);
      failed = true;
      break;
    }
  }
  c_.services.process_events();
  QStringList unwritten;
  // A template with graphics but no programme entry (the programme editor
  // was never opened) gets the programme step's one-entry stub, so that
  // an overlay made from it renders; one without graphics gets a header.
  const common::List<workspace::TemplateGraphic>& graphics = c_.owner.state().templates.TemplateGraphics;
  if (!graphics.isEmpty() && !any_programme_entry(workspace::read_programme_ini(folder).Programmes)) {
    if (!writeProgrammeStub(c_.owner.env(), folder, graphics[1].BaseName)) unwritten << folder + QStringLiteral("programme.ini");
  } else if (platform::existing_file(folder + QStringLiteral("programme.ini")).isEmpty() &&
             !write_programme_stub(c_.owner.env(), folder)) {
    unwritten << folder + QStringLiteral("programme.ini");
  }
  if (!workspace::save_fields_ini(c_.owner.state(), folder + QStringLiteral("fields.ini"))) unwritten << folder + QStringLiteral("fields.ini");
  const QString description = common::TrimBlanks(finish_.description);
  const QString readme = platform::resolve_for_write(folder + QStringLiteral("readme.txt"));
  if (!write_readme(readme, description)) unwritten << readme;
  // A description read from the language's own readme goes back there too,
  // so it shows as edited.
  if (!readmeRead_.isEmpty() && common::GetFileName(readmeRead_).toLower() != QLatin1String("readme.txt") &&
      plain_file_in(folder, readmeRead_) && !write_readme(readmeRead_, description)) {
    unwritten << readmeRead_;
  }
  // A template that could not be written whole is not finished: the step
  // stays, so that the operator can try again.
  if (!unwritten.isEmpty()) {
    workspace::report_unwritten_files(c_.owner, unwritten);
    failed = true;
  }
  c_.treeNeedsRefresh = true;
  finish_.adding = false;
  c_.view.refresh(WizardPart::kFinish);
  if (!failed) c_.change_templates([&description](workspace::TemplatesState& t) { t.wizard.Description = description; });
  return !failed;
}

}  // namespace templates
