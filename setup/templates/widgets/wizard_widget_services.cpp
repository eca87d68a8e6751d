/*
 * Gives the wizard its dialogs, clipboard, desktop, font and render services by forwarding each
 * request to Qt, the platform layer or the pipeline. The methods that open a dialog take their
 * parent from dialog_parent(), so nested dialogs stack over the one in front. The text and file
 * questions report cancelling as an empty text, while the frame-rate and image dialogs return an
 * optional. State comes from the shared owner_, read afresh at each call.
 */
#include "setup/templates/widgets/wizard_widget_services.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QWidget>

#include <utility>

#include "common/pathnames.h"
#include "platform/process.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/pipeline/template_render.h"
#include "setup/templates/widgets/frm_fps_duration.h"
#include "setup/templates/widgets/frm_sel_image.h"

namespace templates {

// The owner and the pipeline are kept as references and must outlive this object. The window is
// both its QObject parent, which deletes it, and the fallback parent for dialogs.
WindowWizardServices::WindowWizardServices(QWidget* window, workspace::StateOwner& owner,
                                           pipeline::PipelineOwner& pipeline, TemplateProgrammeEditor editProgramme)
    : QObject(window), window_(window), owner_(owner), pipeline_(pipeline), editProgramme_(std::move(editProgramme)) {
  setObjectName(QStringLiteral("WindowWizardServices"));
}

QWidget* WindowWizardServices::dialog_parent() const {
  QWidget* modal = QApplication::activeModalWidget();
  // The QPointer turns null once the window is destroyed, so a late call gets a null parent and
  // not a dangling one.
  return modal != nullptr ? modal : window_.data();
}

QString WindowWizardServices::ask_text(const QString& prompt, const QString& title, const QString& text,
                                       int maxLength) {
  // Cancelling and confirming an empty box both come back as an empty text; the caller cannot tell
  // them apart.
  return forms::show_input_box(dialog_parent(), owner_.state(), {title, prompt, text, maxLength}).value_or(QString());
}

QString WindowWizardServices::ask_plain_text(const QString& prompt, const QString& title, const QString& text) {
  QInputDialog box(dialog_parent());
  box.setInputMode(QInputDialog::TextInput);
  box.setWindowTitle(title);
  box.setLabelText(prompt);
  box.setTextValue(text);
  return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

QString WindowWizardServices::ask_open_file(const QString& title, const QString& filter, const QString& startPath) {
  return ask_existing_file(dialog_parent(), title, filter, startPath);
}

void WindowWizardServices::shell_open(const QString& file) { platform::open_with_desktop(file); }

void WindowWizardServices::set_clipboard(const QString& text) {
  if (QClipboard* c = QGuiApplication::clipboard()) {
    c->clear();
    c->setText(text);
  }
}

pipeline::TemplateRenderRun WindowWizardServices::render_template_preview(const QString& root, const QString& name,
                                                                          const QString& target) {
  return pipeline::render_template_preview(owner_, root, name, target);
}

pipeline::TemplateRenderRun WindowWizardServices::render_template(const QString& root, const QString& name,
                                                                  const QString& target) {
  return pipeline::render_template(owner_, root, name, target);
}

void WindowWizardServices::refresh_system_fonts(const QString& folder) {
  pipeline::run_Typeready(owner_.env(), folder);
}

TemplateFontList WindowWizardServices::read_template_fonts(const QString& path) {
  return pipeline::read_template_fonts(path);
}

bool WindowWizardServices::save_template_fonts(const QString& path, const TemplateFontList& fonts) {
  return save_wizard_fonts(pipeline_, owner_.env(), path, fonts);
}

std::optional<FpsDurationResult> WindowWizardServices::ask_fps_duration(int frameCount,
                                                                        const common::LongList& frameTimes) {
  return open_fps_duration(dialog_parent(), owner_, frameCount, frameTimes);
}

std::optional<ImageSelection> WindowWizardServices::select_image(const common::List<TemplateGraphic>& graphics) {
  return open_sel_image(dialog_parent(), owner_, *this, graphics);
}

// Both editor functions must be set by whoever builds this object, since calling an empty
// std::function throws std::bad_function_call.
void WindowWizardServices::edit_programme(const QString& folder) { editProgramme_.open(dialog_parent(), folder); }

void WindowWizardServices::edit_first_programme_next() { editProgramme_.startAtFirst(); }

// Pending input is delivered here as well as repaints, so handlers can run, and change state,
// before this returns.
void WindowWizardServices::process_events() { QCoreApplication::processEvents(); }

QString ask_existing_file(QWidget* owner, const QString& title, const QString& filter, const QString& startPath) {
  // The split works on a copy: it returns the folder, and what remains in `file` is the name to
  // preselect. A start path that is just a folder leaves nothing to select.
  QString file = startPath;
  const QString folder = common::SplitFolderFile(file);
  QFileDialog dialog(owner, title, folder, dialog_filter(filter));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, true);
  if (!file.isEmpty()) dialog.selectFile(file);
  // The list is checked even after acceptance, because first() on an empty list is not allowed.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString dialog_filter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList choices;
  // Steps through description and pattern pairs. A last description without patterns serves as its
  // own: "Images|*.png;*.gif|*.psd" gives "Images (*.png *.gif);;*.psd (*.psd)".
  for (int i = 0; i < parts.size(); i += 2) {
    const QString& description = parts[i];
    QString patterns = i + 1 < parts.size() ? parts[i + 1] : description;
    // Qt separates patterns with spaces. `patterns` is a copy, so the description keeps its
    // semicolons.
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    choices << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return choices.join(QStringLiteral(";;"));
}

}  // namespace templates
