// Step 21 of the template wizard: the template's playback programme (a
// one-entry stub for a template without one), edited in the programme
// editor on a copy in the working folder.

#include "setup/templates/programme_step.h"

#include <QFile>

#include "common/linefiles.h"
#include "common/strings.h"
#include "common/times_file.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/graphics_steps.h"
#include "setup/templates/wizard_context.h"
#include "setup/templates/wizard_template_fonts.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

// Deletes the files in the folder that match the times pattern. An entry that plain_file_in() does
// not accept for this folder is left alone.
void remove_times_files(const QString& folder) {
  for (const QString& name : platform::list_folder(folder, common::kTimesPattern)) {
    const QString path = folder + name;
    if (plain_file_in(folder, path)) QFile::remove(path);
  }
}

}  // namespace

// Lists count from 1, so an upper bound of 0 means an empty list. Programmes that exist but hold
// no entries still give false, and the step then writes its stub.
bool any_programme_entry(const workspace::List<workspace::Programme>& programmes) {
  for (const workspace::Programme& p : programmes) {
    if (p.Entries.upper_bound() >= 1) return true;
  }
  return false;
}

// The keys are written as ANSI text with CRLF line ends, and an existing programme file in the
// folder is replaced. For the graphic "logo" the entry's file line reads "file = logo" followed by
// the times extension.
bool write_one_entry_programme(const workspace::Environment& env, const QString& folder, const QString& baseName) {
  const QStringList lines = {workspace::ini_header_line(env, QStringLiteral("playback program stub")),
                             QStringLiteral("file = ") + baseName + common::kTimesExtension,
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
  return platform::write_file_replacing(platform::resolve_for_write(folder + workspace::kProgrammeFileName), text) ==
         platform::kFileOk;
}

// Prepares the working folder in a fixed order: programme file, stub if needed, removal of old
// times files, then rendering. The overlay folder points at the working folder from here until the
// step is left or the editor closes.
void WizardProgramme::enter() {
  const workspace::CurrentOverlay& o = context_.owner.state().overlay;
  const templates::TemplatesState& t = context_.wizard_state();
  const QString work = wizard_work_folder(context_.owner.state().settings);
  context_.set_overlay_folder(work);
  platform::make_folders(work);
  // The template's programme is copied only when the working folder has none, so a copy already
  // edited there survives a return to this step.
  if (platform::existing_file(work + workspace::kProgrammeFileName).isEmpty()) {
    const QString own = platform::existing_file(o.TemplateFolder + workspace::kProgrammeFileName);
    if (!own.isEmpty() && !copy_into_folder(own, work, workspace::kProgrammeFileName)) {
      workspace::report_unwritten_files(context_.owner, {work + workspace::kProgrammeFileName});
    }
  }
  workspace::restore_programme_ini(context_.owner, work);
  // The tables restored just above decide whether a stub is needed. It names the template's first
  // graphic, index 1, so a template without graphics gets no stub.
  if (!any_programme_entry(context_.owner.state().programmes.Programmes) && !t.TemplateGraphics.is_empty() &&
      !write_one_entry_programme(context_.owner.env(), work, t.TemplateGraphics[1].BaseName)) {
    workspace::report_unwritten_files(context_.owner, {work + workspace::kProgrammeFileName});
  }
  // Removed before rendering, so that times files left by an earlier run, perhaps of graphics
  // since renamed or dropped, do not mix with the new output.
  remove_times_files(work);
  {
    // The block ends the wait as soon as the rendering is done, before the fonts are read.
    const WizardContext::Wait wait(context_);
    context_.render_template(context_.owner.state().settings.TemplatesFolder, o.TemplateName, work);
  }
  fonts_.restore(o.TemplateFolder + QStringLiteral("fonts-dic.used"));
  context_.owner.announce(workspace::Aspect::kProgrammes);
}

// The editor changes the working copy only; the template receives the result once the editor
// returns. If that copy fails, the failure is reported and the edited file stays in the working
// folder.
void WizardProgramme::cmdPROGRAMME_EDITOR_Click() {
  const workspace::CurrentOverlay& o = context_.owner.state().overlay;
  const QString work = wizard_work_folder(context_.owner.state().settings);
  // Set again on each click, because the previous one ended with the overlay folder back on the
  // template.
  context_.set_overlay_folder(work);
  {
    const WizardContext::Wait wait(context_);
    context_.services.edit_programme(work);
  }
  const QString edited = platform::existing_file(work + workspace::kProgrammeFileName);
  if (!edited.isEmpty() && !copy_into_folder(edited, o.TemplateFolder, workspace::kProgrammeFileName)) {
    workspace::report_unwritten_files(context_.owner, {o.TemplateFolder + workspace::kProgrammeFileName});
  }
  // Reached after a failed copy too, so later steps work on the template folder.
  context_.overlay_folder_is_template();
}

void WizardProgramme::cmdBACK_EDIT11_Click() {
  context_.overlay_folder_is_template();
  // The fields step comes before this one only for a template that holds a PSD; otherwise the way
  // back leads to the graphics.
  context_.show_step(context_.template_holds_psd() ? WizardStep::kFields : WizardStep::kGraphics);
}

void WizardProgramme::cmdNEXT_EDIT11_Click() {
  // The overlay folder must leave the working folder before the next step opens.
  context_.overlay_folder_is_template();
  context_.show_step(WizardStep::kFinish);
}

}  // namespace templates
