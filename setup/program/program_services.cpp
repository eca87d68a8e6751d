/*
 * Passes the workspace's questions, messages, end of run and template render on to the message
 * boxes, the end function and the pipeline given at construction.
 */
#include "setup/program/program_services.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "setup/pipeline/template_render.h"

namespace program {

void end_process_at_once() {
  // std::_Exit runs no destructors or exit handlers and need not write out buffered streams, so
  // they are flushed first.
  std::fflush(nullptr);
  std::_Exit(0);
}

ProgramServices::ProgramServices(workspace::MessageBoxes& boxes, std::function<void()> end)
    : boxes_(boxes), end_(std::move(end)) {
  // Tests the member because `end` has been moved from. An empty function would otherwise fail
  // only when the run is to end.
  if (!end_) qFatal("ZEB-Setup: the program's services were made without the end of the run");
}

void ProgramServices::inform(const QString& text, const QString& title) { boxes_.inform(text, title); }

workspace::Answer ProgramServices::ask(const QString& text, const QString& title, workspace::Buttons buttons,
                                       workspace::BoxIcon icon) {
  return boxes_.ask(text, title, buttons, icon);
}

void ProgramServices::end_program() { end_(); }

int32_t ProgramRender::render_template(const QString& templatesFolder, const QString& templatePath,
                                       const QString& target) {
  pipeline::render_template(owner_, templatesFolder, templatePath, target);
  return 0;
}

}  // namespace program
