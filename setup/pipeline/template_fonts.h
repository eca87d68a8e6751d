#pragma once
// The fonts of the current template (the pipeline's TemplateFonts):
// read from the analysis run's "fonts-dic.used", written as the template's
// own "fonts-dic.ini"; the start-up run of Typeready; and the overlay
// panel's font work-around, which opens the template's folder.

#include <QString>

#include "common/lists.h"
#include "setup/pipeline/pipeline_state.h"
#include "setup/workspace/owner.h"

namespace pipeline {

// The fonts of a key-value file (UTF-8 with a byte-order mark, else ANSI):
// one entry per line with a key that is not empty and does not start with
// ";". An empty list for a missing file.
common::List<TemplateFont> read_template_fonts(const QString& path);

// TemplateFonts = read_template_fonts(path).
void restore_template_fonts(PipelineOwner& pipeline, const QString& path);

// Writes the fonts as a font dictionary: the header line, then
// name + "=" + the font file's name as written in its path. UTF-8 with
// byte-order mark, CR LF; true when written.
[[nodiscard]] bool save_template_fonts(const workspace::Environment& env, const QString& path,
                                       const common::List<TemplateFont>& fonts);

// Runs the program folder's Typeready in `folder` and waits for its end
// while the message loop runs; a missing tool is passed over.
void run_Typeready(const workspace::Environment& env, const QString& folder);

// The font work-around: hands the current template folder (never a font
// file) to the desktop's "open". False when there is no template folder or
// nothing took it.
bool open_template_folder(const QString& templateFolder);

}  // namespace pipeline
