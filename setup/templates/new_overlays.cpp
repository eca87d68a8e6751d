/*
 * Creates an overlay folder with its starting files, either from a template picked in a dialog or
 * from one the wizard has just built. Both ways settle the current template in the owner's state
 * first and then call write_overlay_stubs(), which reads the template folder and ids from that
 * state. It points the state at the new overlay, copies and rewrites the files, and reports those
 * that could not be written. An empty string returned means that no overlay was made.
 */
#include "setup/templates/new_overlays.h"

#include "common/descriptor_file.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/add_overlay.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/template_names.h"
#include "setup/templates/workspace_snapshot.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/templates_register.h"

namespace templates {

using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

QString labels_folder(const workspace::Workspace& w) {
  return platform::with_trailing_separator(w.settings.LabelsFolder);
}

// The result ends in a separator, so callers append a name directly: an empty target gives the
// labels folder itself, "news" gives its subfolder "news/".
QString target_path(const workspace::Workspace& w, const QString& target) {
  return target.isEmpty() ? labels_folder(w)
                          : platform::with_trailing_separator(platform::join_path(labels_folder(w), target));
}

// A file the template has that could not be copied goes into `unwritten`.
void copy_from_template(const QString& templateFolder, const QString& overlayFolder, const QString& file,
                        QStringList& unwritten) {
  // A file the template does not have gives an empty source; it is skipped and not counted as
  // unwritten.
  const QString source = platform::existing_file(templateFolder + file);
  if (!source.isEmpty() && !copy_into_folder(source, overlayFolder, file)) unwritten << overlayFolder + file;
}

bool write_descriptor_stub(const workspace::Environment& env, const workspace::CurrentOverlay& o,
                           const QString& folder) {
  // The template's id and name come from the current overlay state, so both must be set before the
  // stub is written.
  common::DescriptorWriter text(workspace::ini_header_line(env, QStringLiteral("Product description stub")));
  text.add(common::kTemplateIdKey, o.TemplateTID).add(common::kTemplateKey, o.TemplateName);
  return platform::write_file_replacing(platform::resolve_for_write(folder + common::kDescriptorFile),
                                        text.text().bytes()) == platform::kFileOk;
}

}  // namespace

QString write_overlay_stubs(workspace::StateOwner& owner, const QString& targetFolder, const QString& name,
                            const QString& comment) {
  const QString parent = target_path(owner.state(), targetFolder);
  // Both checks come before the first change, so a refused name leaves the state and the disk as
  // they were. The second also covers a target folder that leads out of the labels folder.
  if (!acceptable_name(name) || !platform::lies_inside(parent + name, labels_folder(owner.state()))) return QString();
  // This refers to the live state, not to a copy, so the writes below see the overlay as it stands
  // after the change.
  const workspace::CurrentOverlay& o = owner.state().overlay;
  const QString folder = parent + name + QLatin1Char('/');
  // The state names the new folder before the fields are restored and saved below.
  owner.change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.OverlayName = name;
    w.overlay.OverlayFolder = folder;
  });
  platform::make_folders(folder);
  QStringList unwritten;
  copy_from_template(o.TemplateFolder, folder, workspace::kProgrammeFileName, unwritten);
  copy_from_template(o.TemplateFolder, folder, workspace::kFieldsFileName, unwritten);
  workspace::restore_fields_ini(owner);
  // The description is set after the restore and before the save, so that it ends up in the saved
  // file and is not replaced by the field values just copied from the template.
  owner.change(workspace::Aspect::kFields, [&comment](workspace::Workspace& w) { w.fields.OverlayComment = comment; });
  if (!workspace::save_fields_ini(owner.state(), folder + workspace::kFieldsFileName))
    unwritten << folder + workspace::kFieldsFileName;
  if (!write_descriptor_stub(owner.env(), o, folder)) unwritten << folder + common::kDescriptorFile;
  // The overlay is there all the same; what it misses is said.
  workspace::report_unwritten_files(owner, unwritten);
  // Announced once the writing is over, so a listener that looks into the folder finds the files
  // there.
  owner.announce(workspace::Aspect::kOverlay);
  owner.announce(workspace::Aspect::kFields);
  return folder;
}

QString add_overlay_from_template(workspace::StateOwner& owner, const QString& targetFolder,
                                  NewOverlayServices& services) {
  const std::optional<AddedOverlay> added = services.add_overlay_dialog(targetFolder);
  // Without an answer no folder was made, so there is nothing to fill or to scan.
  if (!added) return QString();
  const QString name = added->Name;
  if (write_overlay_stubs(owner, targetFolder, name, added->Description).isEmpty()) return QString();
  workspace::scan_templates(owner);
  return name;
}

// The name is checked before the wizard opens, so the user does not build a template for an
// overlay that cannot be created. The wizard leaves its template as the current one, and the
// overlay is then made from it.
QString add_overlay_from_scratch(workspace::StateOwner& owner, const QString& targetFolder,
                                 NewOverlayServices& services) {
  const workspace::MessageTable& messages = owner.state().messages;
  const QString shown = targetFolder.isEmpty() ? MSG(messages, msg::kAllOverlays) : targetFolder;
  const QString typed =
      services.ask_text(MSG(messages, msg::kEnterNameNewOverlayCreated) + QStringLiteral("\r\n") + shown,
                        MSG(messages, msg::kCreateNewOverlay), QString(), kOverlayTextLength);
  // Blanks around the typed text are dropped; a cancelled box and a text of blanks alone both end
  // here without a message.
  const QString name = common::trim_blanks(typed);
  if (name.isEmpty()) return QString();
  workspace::Services& ui = owner.services();
  // Never an existing folder: its files would be mixed with the new ones.
  if (!acceptable_name(name) || common::SafeFileName(name) != name ||
      !folder_is_free(target_path(owner.state(), targetFolder) + name)) {
    ui.ask(MSG(messages, msg::kCantCreateFolderName), MSG(messages, msg::kOperationCantDone), Buttons::kOk,
           workspace::BoxIcon::kExclamation);
    return QString();
  }
  // Taken before the wizard runs, because the wizard works on the same state; a cancelled wizard
  // is undone from it.
  const WorkspaceSnapshot before(owner.state());
  templates::TemplateWizardRequest request;
  request.TemplatePath = name;
  request.WizardMode = templates::kWizardNewForOverlay;
  request.OpenExisting = 0;
  const templates::TemplateWizardRequest r = services.template_wizard(request);
  // The scan runs whether the wizard finished or not, and before the restore, so the snapshot has
  // the last word on the tables it holds.
  workspace::scan_templates(owner);
  // An empty path in the returned request is the sign that the wizard was cancelled.
  if (r.TemplatePath.isEmpty()) {
    before.restore(owner);
    ui.ask(MSG(messages, msg::kOverlayCreationCanceled), MSG(messages, msg::kCreateNewOverlay), Buttons::kOk,
           workspace::BoxIcon::kInformation);
    return QString();
  }
  // The id must be in the state before write_overlay_stubs(), which copies it into the descriptor
  // stub.
  owner.change(workspace::Aspect::kOverlay,
               [](workspace::Workspace& w) { w.overlay.TemplateTID = first_template_id(w.overlay.TemplateFolder); });
  // Cut to the same length that limits the text box for the name.
  const QString description = r.Description.left(kOverlayTextLength);
  if (write_overlay_stubs(owner, targetFolder, name, description).isEmpty()) return QString();
  return name;
}

}  // namespace templates
