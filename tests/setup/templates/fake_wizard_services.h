#pragma once
// The template wizard's services for tests: each call does what its member
// below holds, which a test replaces with what it scripts. As made, inputs
// answer as cancelled (an empty text, an empty file name, the frame-rate
// dialog and the image selection as after Cancel), the desktop's "open",
// the clipboard, the programme editor and the full render do nothing, and
// the preview render, the fonts and Typeready go to the pipeline.

#include <QCoreApplication>

#include <functional>

#include "setup/pipeline/template_fonts.h"
#include "setup/pipeline/template_render.h"
#include "setup/templates/new_overlays.h"
#include "setup/templates/wizard_services.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/support/current_owner.h"

namespace templates_test {

class FakeWizardServices : public templates::WizardServices {
 public:
  std::function<QString(const QString& prompt, const QString& title, const QString& text, int maxLength)> askText =
      [](const QString&, const QString&, const QString&, int) { return QString(); };
  std::function<QString(const QString& title, const QString& filter, const QString& startPath)> askOpenFile =
      [](const QString&, const QString&, const QString&) { return QString(); };
  std::function<void(const QString& file)> shellOpen = [](const QString&) {};
  std::function<void(const QString& text)> setClipboard = [](const QString&) {};
  using Render =
      std::function<pipeline::TemplateRenderRun(const QString& root, const QString& name, const QString& target)>;
  Render renderTemplatePreview = [](const QString& root, const QString& name, const QString& target) {
    return pipeline::render_template_preview(workspace::owner(), root, name, target);
  };
  Render renderTemplate = [](const QString&, const QString&, const QString&) { return pipeline::TemplateRenderRun(); };
  std::function<void(const QString& folder)> refreshSystemFonts = [](const QString& folder) {
    pipeline::run_Typeready(workspace::owner().env(), folder);
  };
  std::function<templates::TemplateFontList(const QString& path)> readTemplateFonts = [](const QString& path) {
    return pipeline::read_template_fonts(path);
  };
  // The pipeline's state that the fonts written go into.
  pipeline::PipelineOwner pipelineState;
  std::function<bool(const QString& path, const templates::TemplateFontList& fonts)> saveTemplateFonts =
      [this](const QString& path, const templates::TemplateFontList& fonts) {
        return templates::save_wizard_fonts(pipelineState, workspace::owner().env(), path, fonts);
      };
  std::function<std::optional<templates::FpsDurationResult>(int frameCount, const common::LongList& frameTimes)>
      askFpsDuration = [](int, const common::LongList&) {
        return std::optional<templates::FpsDurationResult>();  // as cancelled
      };
  std::function<std::optional<templates::ImageSelection>()> selectImage = [] {
    return std::optional<templates::ImageSelection>();  // as cancelled
  };
  std::function<void(const QString& folder)> editProgramme = [](const QString&) {};
  // The programme the editor would open next (the program's editor keeps it).
  int32_t editedProgramme = 1;
  std::function<void()> processEvents = [] { QCoreApplication::processEvents(); };

  QString ask_text(const QString& prompt, const QString& title, const QString& text, int maxLength) override {
    return askText(prompt, title, text, maxLength);
  }
  // Answered as the text-input box is, with no limit (0).
  QString ask_plain_text(const QString& prompt, const QString& title, const QString& text) override {
    return askText(prompt, title, text, 0);
  }
  QString ask_open_file(const QString& title, const QString& filter, const QString& startPath) override {
    return askOpenFile(title, filter, startPath);
  }
  void shell_open(const QString& file) override { shellOpen(file); }
  void set_clipboard(const QString& text) override { setClipboard(text); }
  pipeline::TemplateRenderRun render_template_preview(const QString& root, const QString& name,
                                                      const QString& target) override {
    return renderTemplatePreview(root, name, target);
  }
  pipeline::TemplateRenderRun render_template(const QString& root, const QString& name,
                                              const QString& target) override {
    return renderTemplate(root, name, target);
  }
  void refresh_system_fonts(const QString& folder) override { refreshSystemFonts(folder); }
  templates::TemplateFontList read_template_fonts(const QString& path) override { return readTemplateFonts(path); }
  bool save_template_fonts(const QString& path, const templates::TemplateFontList& fonts) override {
    return saveTemplateFonts(path, fonts);
  }
  std::optional<templates::FpsDurationResult> ask_fps_duration(int frameCount,
                                                               const common::LongList& frameTimes) override {
    return askFpsDuration(frameCount, frameTimes);
  }
  // The dialog's graphics are the wizard's own; the choice is scripted.
  std::optional<templates::ImageSelection> select_image(const common::List<templates::TemplateGraphic>&) override {
    return selectImage();
  }
  void edit_programme(const QString& folder) override { editProgramme(folder); }
  void edit_first_programme_next() override { editedProgramme = 1; }
  void process_events() override { processEvents(); }
};

// The services of new overlays for tests: the dialog and the wizard do
// nothing, the text-input box answers as cancelled, unless a test scripts
// them.
class FakeNewOverlayServices : public templates::NewOverlayServices {
 public:
  std::function<std::optional<templates::AddedOverlay>(const QString& target_folder)> addOverlayDialog =
      [](const QString&) { return std::optional<templates::AddedOverlay>(); };
  std::function<QString(const QString&, const QString&, const QString&, int)> askText =
      [](const QString&, const QString&, const QString&, int) { return QString(); };
  // Returns the request as the wizard left it (as given, unless scripted).
  std::function<templates::TemplateWizardRequest(const templates::TemplateWizardRequest&)> templateWizard =
      [](const templates::TemplateWizardRequest& request) { return request; };

  std::optional<templates::AddedOverlay> add_overlay_dialog(const QString& target_folder) override {
    return addOverlayDialog(target_folder);
  }
  QString ask_text(const QString& prompt, const QString& title, const QString& text, int maxLength) override {
    return askText(prompt, title, text, maxLength);
  }
  templates::TemplateWizardRequest template_wizard(const templates::TemplateWizardRequest& request) override {
    return templateWizard(request);
  }
};

}  // namespace templates_test
