#include "setup/templates/widgets/wizard_widget_services.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <utility>

#include "common/pathnames.h"
#include "platform/process.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/templates/widgets/frm_fps_duration.h"
#include "setup/templates/widgets/frm_sel_image.h"
#include "setup/workspace/owner.h"

namespace templates {

namespace {

// The programme editor the wizard opens. Transitional: it lives with the
// current state owner (none until a part puts it in place).
struct ProgrammeEditorSlot {
  std::function<void(QWidget*, const QString&)> editor;
};

std::function<void(QWidget*, const QString&)>& programmeEditor() {
  return workspace::owner().attached<ProgrammeEditorSlot>().editor;
}

}  // namespace

void set_wizard_programme_editor(std::function<void(QWidget* owner, const QString& folder)> editor) {
  programmeEditor() = std::move(editor);
}

bool wizard_programme_editor_set() { return static_cast<bool>(programmeEditor()); }

QString ask_existing_file(QWidget* owner, const QString& title, const QString& filter, const QString& startPath) {
  QString file = startPath;
  const QString folder = common::SplitFolderFile(file);
  QFileDialog dialog(owner, title, folder, dialog_filter(filter));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, true);
  if (!file.isEmpty()) dialog.selectFile(file);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString dialog_filter(const QString& filter) {
  const int bar = filter.indexOf(QLatin1Char('|'));
  const QString description = bar < 0 ? filter : filter.left(bar);
  QString patterns = bar < 0 ? filter : filter.mid(bar + 1);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

WizardServices complete_wizard_services(WizardServices services, QWidget* owner) {
  const WizardServices quiet = quietWizardServices();
  QPointer<QWidget> parent(owner);
  if (!services.askText) {
    services.askText = [parent](const QString& prompt, const QString& title, const QString& text, int maxLength) {
      return mainwindow::show_input_box(parent, {title, prompt, text, maxLength}).value_or(QString());
    };
  }
  if (!services.askOpenFile) {
    services.askOpenFile = [parent](const QString& title, const QString& filter, const QString& startPath) {
      return ask_existing_file(parent, title, filter, startPath);
    };
  }
  if (!services.shellOpen) services.shellOpen = [](const QString& file) { platform::openWithDesktop(file); };
  if (!services.setClipboard) {
    services.setClipboard = [](const QString& text) {
      if (QClipboard* c = QGuiApplication::clipboard()) {
        c->clear();
        c->setText(text);
      }
    };
  }
  if (!services.renderTemplatePreview) services.renderTemplatePreview = quiet.renderTemplatePreview;
  if (!services.renderTemplate) services.renderTemplate = quiet.renderTemplate;
  if (!services.askFpsDuration) services.askFpsDuration = [parent] { open_fps_duration(parent); };
  if (!services.selectImage) {
    // The dialog gets the services completed so far.
    services.selectImage = [parent, services] {
      frmSEL_IMAGE dialog(parent, services);
      dialog.exec();
    };
  }
  if (!services.readTemplateFonts) services.readTemplateFonts = quiet.readTemplateFonts;
  if (!services.saveTemplateFonts) services.saveTemplateFonts = quiet.saveTemplateFonts;
  if (!services.editProgramme && programmeEditor()) {
    services.editProgramme = [parent, editor = programmeEditor()](const QString& folder) { editor(parent, folder); };
  }
  if (!services.editProgramme) services.editProgramme = quiet.editProgramme;
  if (!services.processEvents) services.processEvents = quiet.processEvents;
  return services;
}

}  // namespace templates
