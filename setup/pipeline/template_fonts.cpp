/*
 * Moves a template's font list between key-value files and the pipeline state, and calls on two
 * outside helpers, the font tool and the desktop. Paths are normalised to backslashes once, on
 * reading, and the writer relies on that when it cuts a path down to its file name. Restoring
 * reads the whole file first and then replaces the held list in a single state change, so a
 * missing file leaves the state with an empty list.
 */
#include "setup/pipeline/template_fonts.h"

#include <QStringList>

#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/processes.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/process.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace pipeline {

namespace {

// The text after the last "\" of a reported path ("" stays "").
QString after_last_backslash(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1); }

}  // namespace

common::List<TemplateFont> read_template_fonts(const QString& path) {
  common::List<TemplateFont> fonts;
  const QString real = platform::resolve_case(path);
  if (real.isEmpty() || !platform::is_file(real)) return fonts;
  common::LineFile file;
  file.open_in(real, common::kTextDetect);
  while (file.ok() && !file.at_end()) {
    // A line that yields no key is only skipped; the loop condition is what ends the reading.
    if (!file.read_ini_line()) continue;
    TemplateFont font;
    font.FontName = file.IniKey;
    font.FontPath = file.IniLine;
    font.FontPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // "C:/Fonts/Arial.TTF" is kept as "C:\Fonts\Arial.TTF" in FontPath and gives "arial.ttf" here.
    // The slashes must be replaced first, or the search for the last backslash would return the
    // whole path.
    font.FontFile = after_last_backslash(font.FontPath).toLower();
    fonts.append(font);
  }
  return fonts;
}

void restore_template_fonts(PipelineOwner& pipeline, const QString& path) {
  const common::List<TemplateFont> fonts = read_template_fonts(path);
  pipeline.change(PipelineAspect::kTemplateFonts, [&](PipelineState& p) { p.TemplateFonts = fonts; });
}

bool save_template_fonts(const workspace::Environment& env, const QString& path,
                         const common::List<TemplateFont>& fonts) {
  QStringList lines{workspace::ini_header_line(env, QStringLiteral("fonts used in this template"))};
  for (const TemplateFont& font : fonts) {
    // The name is cut from FontPath because FontFile has lost its upper case.
    lines << workspace::one_line_value(font.FontName) + QLatin1Char('=') +
                 workspace::one_line_value(after_last_backslash(font.FontPath));
  }
  return workspace::write_line_file(platform::resolve_for_write(path), lines);
}

void run_Typeready(const workspace::Environment& env, const QString& folder) {
  const QString tool = env.programFolder + QStringLiteral("Typeready.exe");
  const QString program = platform::resolve_program(tool);
  if (program.isEmpty()) return;
  common::RunMinimizedAndWait(program, common::ShortPath(program), folder);
}

bool open_template_folder(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString real = platform::resolve_case(folder);
  return !real.isEmpty() && platform::is_folder(real) && platform::open_with_desktop(real);
}

}  // namespace pipeline
