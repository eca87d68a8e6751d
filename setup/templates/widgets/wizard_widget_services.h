#pragma once
// The wizard's services on real windows: the text-input box, the file
// dialog, the desktop's "open", the clipboard, the frame-rate and image
// selection dialogs, the pipeline's analysis render and fonts, Typeready,
// and the programme editor the program gives.

#include <QObject>
#include <QPointer>

#include <functional>

#include "setup/templates/wizard_services.h"

class QWidget;

namespace workspace {
class StateOwner;
}

namespace templates {

// The programme editor the program gives the wizard: `open` shows it on a
// template's folder over `parent`; `start_at_first` has its next opening show
// the first programme.
struct TemplateProgrammeEditor {
  std::function<void(QWidget* parent, const QString& folder)> open;
  std::function<void()> startAtFirst;
};

// The program's services of the template wizard, made once as a child of
// `window`. Their dialogs open over the modal window that is up (the wizard,
// or a dialog it opened), else over `window`.
class WindowWizardServices : public QObject, public WizardServices {
  Q_OBJECT

 public:
  // The fonts written go into the pipeline's `pipeline`.
  WindowWizardServices(QWidget* window, workspace::StateOwner& owner, pipeline::PipelineOwner& pipeline,
                       TemplateProgrammeEditor editProgramme);

  QString ask_text(const QString& prompt, const QString& title, const QString& text, int maxLength) override;
  QString ask_plain_text(const QString& prompt, const QString& title, const QString& text) override;
  QString ask_open_file(const QString& title, const QString& filter, const QString& startPath) override;
  void shell_open(const QString& file) override;
  void set_clipboard(const QString& text) override;
  pipeline::TemplateRenderRun render_template_preview(const QString& root, const QString& name,
                                                      const QString& target) override;
  pipeline::TemplateRenderRun render_template(const QString& root, const QString& name, const QString& target) override;
  void refresh_system_fonts(const QString& folder) override;
  TemplateFontList read_template_fonts(const QString& path) override;
  bool save_template_fonts(const QString& path, const TemplateFontList& fonts) override;
  std::optional<FpsDurationResult> ask_fps_duration(int frameCount, const common::LongList& frameTimes) override;
  std::optional<ImageSelection> select_image(const common::List<TemplateGraphic>& graphics) override;
  void edit_programme(const QString& folder) override;
  void edit_first_programme_next() override;
  void process_events() override;

 private:
  QWidget* dialog_parent() const;

  QPointer<QWidget> window_;
  workspace::StateOwner& owner_;
  pipeline::PipelineOwner& pipeline_;
  TemplateProgrammeEditor editProgramme_;
};

// The file dialog for one existing file, opened at `startPath` (a file or a
// folder) with the filter below; an empty text when cancelled.
QString ask_existing_file(QWidget* owner, const QString& title, const QString& filter, const QString& startPath);

// "*.jpg;*.jpeg|*.jpg;*.jpeg" as a file-dialog filter: "*.jpg;*.jpeg (*.jpg *.jpeg)"; further
// "|description|patterns" pairs become further choices, after ";;".
QString dialog_filter(const QString& filter);

}  // namespace templates
