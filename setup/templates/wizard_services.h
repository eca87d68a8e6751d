#pragma once
// What the template wizard needs of the rest of the program beyond the
// workspace's message boxes: the text-input box, the file dialog, the
// desktop's "open", the clipboard, the analysis render of the pipeline, the
// system font dictionary, the programme editor and the message loop. The program gives the real ones
// (widgets/wizard_widget_services.h) when it makes the windows that open the
// wizard; tests give their fake.

#include <QString>

#include <optional>

#include "common/lists.h"
#include "setup/pipeline/pipeline_state.h"
#include "setup/pipeline/template_render.h"
#include "setup/templates/fps_duration.h"
#include "setup/templates/templates_state.h"

namespace workspace {
class StateOwner;
struct Environment;
}  // namespace workspace

namespace templates {

// One font of a template as the analysis reported it (the pipeline's
// TemplateFonts entry).
using TemplateFont = pipeline::TemplateFont;
using TemplateFontList = common::List<TemplateFont>;

// The image selection dialog's answer: a graphic of the template (its file
// name) or any file (its full path); both empty when nothing was chosen.
struct ImageSelection {
  QString GraphicFile;
  QString ImportFile;
};

class WizardServices {
 public:
  virtual ~WizardServices() = default;
  // The text-input box: the text typed, or "" on Cancel.
  virtual QString ask_text(const QString& prompt, const QString& title, const QString& text, int maxLength) = 0;
  // The system's simple text-input dialog (prompt, title, default text; no
  // length limit): the text typed, or "" on Cancel.
  virtual QString ask_plain_text(const QString& prompt, const QString& title, const QString& text) = 0;
  // The file-open dialog opened in the folder part of `startPath` with its
  // file part proposed; `filter` as "description|pattern" ("*.jpg;*.jpeg|
  // *.jpg;*.jpeg"). The path chosen, or "" when cancelled.
  virtual QString ask_open_file(const QString& title, const QString& filter, const QString& startPath) = 0;
  // The desktop's "open" of a file; never waits.
  virtual void shell_open(const QString& file) = 0;
  // The system clipboard's plain text.
  virtual void set_clipboard(const QString& text) = 0;
  // The analysis render of a template into a fresh target folder (the
  // target emptied, a preview descriptor written, then the times files of
  // every graphic brought up to date there); what it ran and wrote.
  virtual pipeline::TemplateRenderRun render_template_preview(const QString& root, const QString& name,
                                                              const QString& target) = 0;
  // The same without emptying the target first.
  virtual pipeline::TemplateRenderRun render_template(const QString& root, const QString& name,
                                                      const QString& target) = 0;
  // The system font dictionary of `folder` (the workspace root) written
  // anew from the fonts this computer has now (Typeready), so that a font
  // installed since the program started is found; waits for its end.
  virtual void refresh_system_fonts(const QString& folder) = 0;
  // The fonts of a key-value font file ("fonts-dic.used", "fonts-dic.ini");
  // an empty list for a missing file.
  virtual TemplateFontList read_template_fonts(const QString& path) = 0;
  // Writes the fonts as the template's own font dictionary; true when written.
  virtual bool save_template_fonts(const QString& path, const TemplateFontList& fonts) = 0;
  // The frame-rate and duration dialog, modal, for `frameCount` frames of
  // `frameTimes` (ms); nothing after Cancel.
  virtual std::optional<FpsDurationResult> ask_fps_duration(int frameCount, const common::LongList& frameTimes) = 0;
  // The image selection dialog, modal, on the template's `graphics`: the
  // choice after OK (or an imported file), nothing after Cancel.
  virtual std::optional<ImageSelection> select_image(const common::List<TemplateGraphic>& graphics) = 0;
  // The programme editor on the programme of `folder`, for a template.
  virtual void edit_programme(const QString& folder) = 0;
  // The programme editor's next opening shows the first programme.
  virtual void edit_first_programme_next() = 0;
  // One pass of the message loop (the window repaints).
  virtual void process_events() = 0;
};

// The pipeline's side of the services, for every implementation of them:
// the fonts are written as the pipeline writes font
// dictionaries (its TemplateFonts table, changed through `pipeline`).
bool save_wizard_fonts(pipeline::PipelineOwner& pipeline, const workspace::Environment& env, const QString& path,
                       const TemplateFontList& fonts);

}  // namespace templates
