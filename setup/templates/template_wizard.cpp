/*
 * Drives the template wizard: it builds the step objects around one shared context_, chooses the
 * first step by the launch mode and sends each later change of step through show_wizard_step. When
 * managing templates the wizard starts at the template tree and returns there; in the other two
 * modes it opens the requested template or makes a new one, and closes when that is finished. In
 * those modes TemplatePath is both request and result: it is cleared once read and set again by
 * finish_with_template. createdTemplate_ remembers a folder made in this run, so that cancelling
 * can delete it.
 */
#include "setup/templates/template_wizard.h"

#include <QStringList>

#include <utility>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/template_folders.h"
#include "setup/templates/template_names.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"

namespace templates {

using workspace::Aspect;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

// Any stored value other than the two special modes counts as managing, so an unknown number still
// starts at the template tree.
int wizard_mode(const TemplatesState& t) {
  const int32_t mode = t.wizard.WizardMode;
  return mode == templates::kWizardNewForOverlay || mode == templates::kWizardEditTemplate ? mode
                                                                                           : templates::kWizardManage;
}

// The steps whose work is written only by a later step or by "TEMPLATE
// DONE": a graphic being added or edited, the fields, the programme being
// edited, the description and preview.
bool holds_unsaved_work(WizardStep step) {
  switch (step) {
    case WizardStep::kNameFonts:
    case WizardStep::kFrameTimes:
    case WizardStep::kImageEdit:
    case WizardStep::kResize:
    case WizardStep::kFields:
    case WizardStep::kProgramme:
    case WizardStep::kFinish: return true;
    default: return false;
  }
}

// True when the folder holds anything but its "programme.ini" stub.
bool holds_more_than_the_stub(const QString& folder) {
  // The path is empty when this run has made no template, so there is nothing that could be lost.
  if (folder.isEmpty()) return false;
  for (const QString& name : platform::list_folder(folder, QStringLiteral("*"), platform::EntryKind::kAny)) {
    if (name.compare(workspace::kProgrammeFileName, Qt::CaseInsensitive) != 0) return true;
  }
  return false;
}

// A template path below the templates folder whose every component is an
// acceptable name ('\' taken as a separator).
bool acceptable_path(const QString& path) {
  // Empty components are kept, so for "a//b" the empty middle part is put to acceptable_name as
  // well.
  const QStringList parts = platform::native_separators(path).split(QLatin1Char('/'));
  for (const QString& part : parts) {
    if (!acceptable_name(part)) return false;
  }
  return true;
}

}  // namespace

// C++ builds members in the order the class declares them, not in the order of this list. Moving a
// declaration could hand a step a context_, fonts_ or resize_ that is not constructed yet.
TemplateWizard::TemplateWizard(WizardView& view, workspace::StateOwner& owner, TemplatesOwner& wizardState,
                               WizardServices& services)
    : context_(view, owner, wizardState, services, *this),
      fonts_(context_),
      tree_(context_),
      resolution_(context_),
      resize_(context_),
      imageEdit_(context_, resize_),
      graphics_(context_, fonts_),
      addGraphic_(context_, resize_),
      nameFonts_(context_, fonts_),
      frameTimes_(context_),
      fields_(context_),
      programme_(context_, fonts_),
      finish_(context_, fonts_) {}

TemplateWizard::~TemplateWizard() = default;

const workspace::Workspace& TemplateWizard::state() const { return context_.state(); }

const workspace::MessageTable& TemplateWizard::messages() const { return context_.messages(); }

void TemplateWizard::Form_Load(const QRect& previewArea, const QSize& screenBox) {
  context_.eventsSuppressed = false;
  // Makes the first show_wizard_step fill the tree, whichever step it shows.
  context_.treeRefreshDue = true;
  context_.previewArea = previewArea;
  tree_.set_preview_rect(previewArea);
  resolution_.set_screen_box(screenBox);
  context_.screenOutlineSize = screenBox;
  if (wizard_mode(context_.wizard_state()) == templates::kWizardManage) {
    start_mode1();
  } else {
    start_with_template();
  }
}

void TemplateWizard::start_mode1() {
  show_wizard_step(WizardStep::kTemplates);
  tree_.remove_empty_folders();
}

// Modes 2 and 3: the named template, or a new one below "Automatic
// Templates" (only the last component of a path names it).
void TemplateWizard::start_with_template() {
  const templates::TemplateWizardRequest& request = context_.wizard_state().wizard;
  const QString name = platform::native_separators(request.TemplatePath);
  const QString templatesFolder = context_.owner.state().settings.TemplatesFolder;
  // An existing template is opened only if the request asks for it, each part of the path is an
  // acceptable name, the folder lies below the templates folder and it really is a template.
  // Otherwise a new template is made from the last part of the name.
  const bool openable = request.OpenExisting == 1 && acceptable_path(name) &&
                        platform::lies_inside(templates_path(context_.owner.state().settings, name), templatesFolder) &&
                        is_template_folder(templates_path(context_.owner.state().settings, name));
  if (openable) {
    workspace::set_current_template(context_.owner, name);
  } else {
    const QString base = platform::last_component(name);
    // No separator is added, so TemplatesFolder has to end with one. delete_created_template
    // builds the same path for its check.
    const QString automatic = templatesFolder + QLatin1String(kAutomaticTemplates);
    QString folder;
    if (acceptable_name(base) && !templatesFolder.isEmpty()) {
      platform::make_folders(automatic);
      // The lambda answers true for a name that is already in use, so an existing automatic
      // template is not overwritten but the new one gets another name.
      const QString free = first_free_name(base, [&](const QString& candidate) {
        return !folder_is_free(platform::join_path(automatic, candidate));
      });
      folder = platform::join_path(automatic, free);
      if (platform::lies_inside(folder, automatic) && platform::make_folders(folder) &&
          write_programme_stub(context_.owner.env(), folder)) {
        // Set only after both the folder and its stub exist; from here on, cancelling in the mode
        // for a new template deletes this folder.
        createdTemplate_ = folder;
        workspace::set_current_template(context_.owner, QLatin1String(kAutomaticTemplates) + QLatin1Char('/') + free);
      } else {
        if (platform::lies_inside(folder, automatic)) {
          workspace::report_unwritten_files(context_.owner,
                                            {platform::join_path(folder, workspace::kProgrammeFileName)});
        }
        // An empty folder marks the failure for the test below, whether the name was refused or
        // the files could not be written.
        folder.clear();
      }
    }
    if (folder.isEmpty()) {
      // Nothing to edit: the wizard ends as if closed.
      clear_template_path();
      close();
      return;
    }
  }
  context_.owner.announce(Aspect::kOverlay);
  // The request has been used up. With the path empty, closing without finishing leaves no
  // template as the result.
  clear_template_path();
  show_wizard_step(WizardStep::kResolution);
}

// Does nothing once the wizard is closed, so a late call from a step cannot show it again. A due
// refresh of the tree comes first, and step_ is set before the view and the step run, because
// close_question judges by it.
void TemplateWizard::show_wizard_step(WizardStep step) {
  if (closed_) return;
  if (context_.treeRefreshDue) tree_.fill_template_tree(QString());
  step_ = step;
  context_.view.show_step(step);
  enter_step(step);
}

// The template tree has no entry here, as fill_template_tree already prepares it when a refresh is
// due.
void TemplateWizard::enter_step(WizardStep step) {
  switch (step) {
    case WizardStep::kResolution: resolution_.enter(); break;
    case WizardStep::kGraphics: graphics_.enter(); break;
    case WizardStep::kAddGraphic: addGraphic_.enter(); break;
    case WizardStep::kNameFonts: nameFonts_.enter(); break;
    case WizardStep::kFrameTimes: frameTimes_.enter(); break;
    case WizardStep::kImageEdit: imageEdit_.enter(); break;
    case WizardStep::kResize: resize_.show(); break;
    case WizardStep::kFields: fields_.enter(); break;
    case WizardStep::kProgramme: programme_.enter(); break;
    case WizardStep::kFinish: finish_.enter(); break;
    default: break;
  }
}

void TemplateWizard::clear_template_path() {
  context_.change_templates([](templates::TemplatesState& t) { t.wizard.TemplatePath.clear(); });
}

void TemplateWizard::close() {
  if (closed_) return;
  // Set before the view is told, so that a call coming back from close_wizard returns at once and
  // close_question has nothing to ask.
  closed_ = true;
  context_.view.close_wizard();
}

void TemplateWizard::delete_created_template() {
  const QString automatic = context_.owner.state().settings.TemplatesFolder + QLatin1String(kAutomaticTemplates);
  // Deletes a folder only if this run created it and it lies below the automatic templates folder;
  // an opened template leaves createdTemplate_ empty and is not touched.
  if (createdTemplate_.isEmpty() || !platform::lies_inside(createdTemplate_, automatic)) return;
  common::FolderTree tree;
  tree.delete_tree(createdTemplate_, false, false);
  createdTemplate_.clear();
}

// "TEMPLATE DONE" once the finish has written the template.
void TemplateWizard::finish_with_template() {
  // The finished template may be new or changed on disk, so the tree is read again before it is
  // next shown.
  context_.treeRefreshDue = true;
  if (wizard_mode(context_.wizard_state()) != templates::kWizardManage) {
    const QString folder = context_.owner.state().overlay.TemplateFolder;
    context_.change_templates([&folder](TemplatesState& t) { t.wizard.TemplatePath = folder; });
    // The template now belongs to the result; forgetting it here keeps a later cancel from
    // deleting it.
    createdTemplate_.clear();
    close();
    return;
  }
  show_wizard_step(WizardStep::kTemplates);
}

// Returns "" when the wizard may close without asking. A new template whose folder holds more than
// its stub brings up the question at any step after the tree; otherwise only the steps with
// unsaved work do. A new folder with just "programme.ini" at the graphics step therefore closes
// silently, while one more file in it leads to the question.
QString TemplateWizard::close_question() const {
  if (closed_ || step_ == WizardStep::kTemplates) return QString();
  const bool created = wizard_mode(context_.wizard_state()) == templates::kWizardNewForOverlay;
  if (created && holds_more_than_the_stub(createdTemplate_)) {
    return MSG(messages(), msg::kCloseNewTemplateQuestion).arg(context_.editedTemplateName);
  }
  if (holds_unsaved_work(step_)) {
    // The questions before "Close Wizard" throws work away.
    const int question = created ? msg::kCloseNewTemplateQuestion : msg::kCloseUnfinishedTemplateQuestion;
    return MSG(messages(), question).arg(context_.editedTemplateName);
  }
  return QString();
}

void TemplateWizard::cmdCANCEL_Click() {
  const QString question = close_question();
  // Any answer but OK keeps the wizard open with nothing changed. The clean-up below must stay
  // after this test, since it deletes the new template's folder.
  if (!question.isEmpty() && wizard_box(context_.owner, question, msg::kDataNotSaved,
                                        workspace::Buttons::kOkCancelDefaultCancel) != workspace::Answer::kOk) {
    return;
  }
  if (wizard_mode(context_.wizard_state()) == templates::kWizardNewForOverlay) {
    clear_template_path();
    delete_created_template();
  }
  close();
}

// "< BACK" of the screen-resolution step: by the launch mode, the wizard
// closes or the template tree is shown again.
void TemplateWizard::back_before_template() {
  switch (wizard_mode(context_.wizard_state())) {
    // Going back from a new template means giving it up, so it takes the cancel path with its
    // question and the deletion of the folder. An edited template is left on disk and only the
    // wizard closes.
    case templates::kWizardNewForOverlay: cmdCANCEL_Click(); break;
    case templates::kWizardEditTemplate:
      clear_template_path();
      close();
      break;
    default: show_wizard_step(WizardStep::kTemplates); break;
  }
}

void TemplateWizard::restart_import() { addGraphic_.restart(); }

}  // namespace templates
