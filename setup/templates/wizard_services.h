#pragma once
// What the template wizard needs of the rest of the program beyond the
// workspace's message boxes: the text-input box, the file dialog, the
// desktop's "open", the clipboard, the analysis render of the pipeline, the
// programme editor and the message loop. The wizard's window puts the real
// ones in place (widgets/wizard_widget_services.h); tests put fakes.

#include <QString>

#include <functional>

#include "common/lists.h"
#include "setup/workspace/pipeline_tables.h"

namespace templates {

// One font of a template as the analysis reported it (the pipeline's
// TemplateFonts entry).
using TemplateFont = workspace::TemplateFont;
using TemplateFontList = common::List<TemplateFont>;

struct WizardServices {
  // The text-input box: the text typed, or "" on Cancel.
  std::function<QString(const QString& prompt, const QString& title, const QString& text, int maxLength)> askText;
  // The file-open dialog opened in the folder part of `startPath` with its
  // file part proposed; `filter` as "description|pattern" ("*.jpg;*.jpeg|
  // *.jpg;*.jpeg"). The path chosen, or "" when cancelled.
  std::function<QString(const QString& title, const QString& filter, const QString& startPath)> askOpenFile;
  // The desktop's "open" of a file; never waits.
  std::function<void(const QString& file)> shellOpen;
  // The system clipboard's plain text.
  std::function<void(const QString& text)> setClipboard;
  // The analysis render of a template into a fresh target folder (the
  // target emptied, a preview descriptor written, then the times files of
  // every graphic brought up to date there).
  std::function<void(const QString& root, const QString& name, const QString& target)> renderTemplatePreview;
  // The same without emptying the target first.
  std::function<void(const QString& root, const QString& name, const QString& target)> renderTemplate;
  // The fonts of a key-value font file ("fonts-dic.used", "fonts-dic.ini");
  // an empty list for a missing file.
  std::function<TemplateFontList(const QString& path)> readTemplateFonts;
  // Writes the fonts as the template's own font dictionary; true when written.
  std::function<bool(const QString& path, const TemplateFontList& fonts)> saveTemplateFonts;
  // The frame-rate and duration dialog, modal, on
  // workspace().templates.fps.
  std::function<void()> askFpsDuration;
  // The image selection dialog, modal, on workspace().templates.selection.
  std::function<void()> selectImage;
  // The programme editor on the programme of `folder`, for a template.
  std::function<void(const QString& folder)> editProgramme;
  // One pass of the message loop (the window repaints).
  std::function<void()> processEvents;
};

// Services that show nothing: inputs answer as cancelled, the analysis goes
// to the workspace's render service, the fonts are read and written as the
// pipeline reads and writes font dictionaries (TemplateFonts).
WizardServices quietWizardServices();

}  // namespace templates
