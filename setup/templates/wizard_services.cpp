#include "setup/templates/wizard_services.h"

#include <QCoreApplication>

#include "common/foldertree.h"
#include "common/linefiles.h"
#include "platform/paths.h"
#include "setup/templates/template_names.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

// The preview descriptor that turns a scratch folder into a substitute
// overlay of the template.
void writePreviewDescriptor(const QString& target, const QString& name) {
  const QString text = QStringLiteral("[DATA]\r\n\r\ntemplate = ") + name + QStringLiteral("\r\n\r\n");
  common::WriteFileText(platform::joinPath(target, QStringLiteral("tv_descr.ini")), common::Utf8Encode(text));
}

void renderThroughWorkspace(const QString& root, const QString& name, const QString& target) {
  if (workspace::workspace().services.renderTemplate) workspace::workspace().services.renderTemplate(root, name, target);
}

}  // namespace

WizardServices quietWizardServices() {
  WizardServices s;
  s.askText = [](const QString&, const QString&, const QString&, int) { return QString(); };
  s.askOpenFile = [](const QString&, const QString&, const QString&) { return QString(); };
  s.shellOpen = [](const QString&) {};
  s.setClipboard = [](const QString&) {};
  s.renderTemplate = renderThroughWorkspace;
  s.processEvents = [] { QCoreApplication::processEvents(); };
  s.renderTemplatePreview = [](const QString& root, const QString& name, const QString& target) {
    // Only a scratch folder inside the temp folder is ever emptied.
    if (!lies_inside(target, workspace::settings().TempFolder)) return;
    common::TreeDelete(target, false, false);
    platform::makeFolders(target);
    writePreviewDescriptor(target, name);
    QCoreApplication::processEvents();
    renderThroughWorkspace(root, name, target);
  };
  s.editProgramme = [](const QString&) {};
  return s;
}

}  // namespace templates
