/*
 * Holds what the wizard's steps share and routes their changes to the right owner: template state
 * through wizardState, the overlay folders through owner. Progress is kept here and shown by
 * asking the view to refresh. Renders go through the services, and a measured picture size is
 * stored on the way back.
 */
#include "setup/templates/wizard_context.h"

#include <algorithm>

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/templates/template_names.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

using workspace::MSG;
namespace msg = workspace::msg;

WizardContext::WizardContext(WizardView& v, workspace::StateOwner& o, TemplatesOwner& t, WizardServices& s,
                             WizardLeader& l)
    : view(v), owner(o), wizardState(t), services(s), leader(l) {}

const workspace::Workspace& WizardContext::state() const { return owner.state(); }

const workspace::MessageTable& WizardContext::messages() const { return owner.state().messages; }

void WizardContext::change_templates(const std::function<void(templates::TemplatesState&)>& edit) {
  wizardState.change(edit);
}

namespace {

void keep_png_size(TemplatesOwner& wizardState, const pipeline::TemplateRenderRun& run) {
  // A run without a timed PNG carries no size to keep, so the earlier ImageWidth and ImageHeight
  // stay.
  if (!run.pngTimed) return;
  wizardState.change([&run](TemplatesState& t) {
    t.ImageWidth = run.pngWidth;
    t.ImageHeight = run.pngHeight;
  });
}

}  // namespace

void WizardContext::render_template_preview(const QString& root, const QString& name, const QString& target) {
  keep_png_size(wizardState, services.render_template_preview(root, name, target));
}

void WizardContext::render_template(const QString& root, const QString& name, const QString& target) {
  keep_png_size(wizardState, services.render_template(root, name, target));
}

void WizardContext::overlay_folder_is_template() {
  owner.change(workspace::Aspect::kOverlay,
               [](workspace::Workspace& w) { w.overlay.OverlayFolder = w.overlay.TemplateFolder; });
}

void WizardContext::set_overlay_folder(const QString& folder) {
  owner.change(workspace::Aspect::kOverlay, [&folder](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
}

bool WizardContext::template_holds_psd() const {
  const QString folder = owner.state().overlay.TemplateFolder;
  // The empty folder is ruled out first, so that no listing is made without a template folder.
  return !folder.isEmpty() && !platform::list_folder(folder, QStringLiteral("*.psd")).isEmpty();
}

void WizardContext::show_progress(bool visible) {
  progress.visible = visible;
  view.refresh(WizardPart::kProgress);
}

void WizardContext::set_progress(int percent) {
  // Values outside the range are pulled in: 130 becomes 100 and -5 becomes 0.
  progress.percent = std::clamp(percent, 0, 100);
  view.refresh(WizardPart::kProgress);
  // Lets the bar repaint while the caller is still busy; other waiting events run too, so callers
  // must expect state to change across this call.
  services.process_events();
}

// Checks a new graphic's name in three steps: blank, forbidden characters, then a clash with an
// existing file. The first two refusals replace `name` with a suggestion for the next try and
// leave `fileName` alone. A declined overwrite returns false with `fileName` already set, so
// callers must go by the return value.
bool WizardContext::accept_graphic_name(QString& name, const QString& suffix, QString& fileName) {
  if (common::trim_blanks(name).isEmpty()) {
    wizard_box(owner, MSG(messages(), msg::kSupplyNameGraphicFile), msg::kCantAddGraphicFile, workspace::Buttons::kOk);
    name = common::GetBaseName(wizard_state().ChosenFile).toLower();
    return false;
  }
  if (!acceptable_name(name + suffix)) {
    wizard_box(owner, MSG(messages(), msg::kCharactersNotAllowed), msg::kOperationCantDone, workspace::Buttons::kOk);
    // The check covers name and suffix together, but the cleaned suggestion is made from the name
    // alone, as the suffix is added again on the next try.
    name = common::SafeFileName(name);
    return false;
  }
  // The stored name is lower case: "Logo" with ".PNG" becomes "logo.png".
  fileName = (name + suffix).toLower();
  // Folder and name are joined without a separator, so TemplateFolder must end with one. A
  // non-empty result counts as an existing file.
  if (!platform::resolve_case(owner.state().overlay.TemplateFolder + fileName).isEmpty()) {
    QString question = MSG(messages(), msg::kFileAlreadyExistsOverwrite);
    question.replace(QLatin1Char('$'), fileName);
    if (wizard_box(owner, question, msg::kFileOverwrite, workspace::Buttons::kOkCancel,
                   workspace::BoxIcon::kQuestion) != workspace::Answer::kOk)
      return false;
  }
  return true;
}

}  // namespace templates
