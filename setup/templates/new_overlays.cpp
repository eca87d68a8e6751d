#include "setup/templates/new_overlays.h"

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
#include "setup/workspace/templates_register.h"

namespace templates {

using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

QString labelsFolder() { return platform::withTrailingSeparator(workspace::settings().LabelsFolder); }

QString targetPath(const QString& target) {
  return target.isEmpty() ? labelsFolder() : platform::withTrailingSeparator(platform::joinPath(labelsFolder(), target));
}

// A file the template has that could not be copied goes into `unwritten`.
void copyFromTemplate(const QString& templateFolder, const QString& overlayFolder, const QString& file,
                      QStringList& unwritten) {
  const QString source = platform::existingFile(templateFolder + file);
  if (!source.isEmpty() && !copy_into_folder(source, overlayFolder, file)) unwritten << overlayFolder + file;
}

bool writeDescriptorStub(const QString& folder) {
  const workspace::CurrentOverlay& o = workspace::overlay();
  const QString text = workspace::ini_header_line(QStringLiteral("Product description stub")) + QStringLiteral("\r\n") +
                       QStringLiteral("[DATA]\r\n") + QStringLiteral("TemplateTID = ") + o.TemplateTID +
                       QStringLiteral("\r\n") + QStringLiteral("Template = ") + o.TemplateName + QStringLiteral("\r\n");
  return platform::writeFileReplacing(platform::resolveForWrite(folder + QStringLiteral("tv_descr.ini")),
                                      common::Utf8Encode(text)) == platform::kFileOk;
}

}  // namespace

QString write_overlay_stubs(const QString& targetFolder, const QString& name, const QString& comment) {
  const QString parent = targetPath(targetFolder);
  if (!acceptable_name(name) || !lies_inside(parent + name, labelsFolder())) return QString();
  workspace::Workspace& w = workspace::workspace();
  workspace::CurrentOverlay& o = w.overlay;
  const QString folder = parent + name + QLatin1Char('/');
  o.OverlayName = name;
  o.OverlayFolder = folder;
  platform::makeFolders(folder);
  QStringList unwritten;
  copyFromTemplate(o.TemplateFolder, folder, QStringLiteral("programme.ini"), unwritten);
  copyFromTemplate(o.TemplateFolder, folder, QStringLiteral("fields.ini"), unwritten);
  workspace::restore_fields_ini();
  w.fields.OverlayComment = comment;
  if (!workspace::save_fields_ini(folder + QStringLiteral("fields.ini"))) unwritten << folder + QStringLiteral("fields.ini");
  if (!writeDescriptorStub(folder)) unwritten << folder + QStringLiteral("tv_descr.ini");
  // The overlay is there all the same; what it misses is said.
  workspace::report_unwritten_files(unwritten);
  workspace::owner().announce(workspace::Aspect::kOverlay);
  workspace::owner().announce(workspace::Aspect::kFields);
  return folder;
}

QString add_overlay_from_template(const QString& targetFolder, const NewOverlayServices& services) {
  workspace::AddOverlayRequest& r = workspace::workspace().templates.addOverlay;
  r = workspace::AddOverlayRequest();
  r.TargetFolder = targetFolder;
  if (services.addOverlayDialog) services.addOverlayDialog();
  if (r.OverlayCreated != 1) return QString();
  const QString name = r.Name;
  if (write_overlay_stubs(targetFolder, name, r.Description).isEmpty()) return QString();
  workspace::scan_templates();
  return name;
}

QString add_overlay_from_scratch(const QString& targetFolder, const NewOverlayServices& services) {
  const QString shown = targetFolder.isEmpty() ? MSG(msg::kAllOverlays) : targetFolder;
  const QString typed = services.askText ? services.askText(MSG(msg::kEnterNameNewOverlayCreated) + QStringLiteral("\r\n") + shown, MSG(msg::kCreateNewOverlay), QString(),
                                                            kOverlayTextLength)
                                         : QString();
  const QString name = common::TrimBlanks(typed);
  if (name.isEmpty()) return QString();
  workspace::Services& ui = workspace::owner().services();
  // Never an existing folder: its files would be mixed with the new ones.
  if (!acceptable_name(name) || common::SafeFileName(name) != name || !folder_is_free(targetPath(targetFolder) + name)) {
    ui.ask(MSG(msg::kCantCreateFolderName), MSG(msg::kOperationCantDone), Buttons::kOk, workspace::BoxIcon::kExclamation);
    return QString();
  }
  const WorkspaceSnapshot before;
  workspace::TemplateWizardRequest& r = workspace::workspace().templates.wizard;
  r = workspace::TemplateWizardRequest();
  r.TemplatePath = name;
  r.WizardMode = workspace::kWizardNewForOverlay;
  r.OpenExisting = 0;
  if (services.templateWizard) services.templateWizard();
  workspace::scan_templates();
  if (r.TemplatePath.isEmpty()) {
    before.restore();
    ui.ask(MSG(msg::kOverlayCreationCanceled), MSG(msg::kCreateNewOverlay), Buttons::kOk, workspace::BoxIcon::kInformation);
    return QString();
  }
  workspace::CurrentOverlay& o = workspace::overlay();
  o.TemplateTID = first_template_id(o.TemplateFolder);
  if (write_overlay_stubs(targetFolder, name, r.Description.left(kOverlayTextLength)).isEmpty()) return QString();
  return name;
}

}  // namespace templates
