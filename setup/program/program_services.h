#pragma once
// The services of the running program: the questions and messages through
// the message boxes it is given (the Qt ones; a test's scripted ones) and
// the end of the run it is given, which the state's owner is made with;
// and the pipeline's analysis render for the times files of an opened
// overlay, made after the owner it works on.

#include <QString>

#include <cstdint>
#include <functional>

#include "setup/workspace/owner.h"
#include "setup/workspace/services.h"

namespace program {

// Ends the process at once: no caller goes on, nothing is saved after the
// decision to end (the program's end).
[[noreturn]] void end_process_at_once();

class ProgramServices final : public workspace::Services {
 public:
  // `boxes` must outlive the services; `end` ends the run (the program's
  // is end_process_at_once).
  ProgramServices(workspace::MessageBoxes& boxes, std::function<void()> end);

  void inform(const QString& text, const QString& title) override;
  workspace::Answer ask(const QString& text, const QString& title, workspace::Buttons buttons,
                        workspace::BoxIcon icon) override;
  void end_program() override;

 private:
  workspace::MessageBoxes& boxes_;
  std::function<void()> end_;
};

// The render service of the program: the pipeline's render of a template's
// graphics into an opened overlay, on the state of `owner` (which outlives
// it).
class ProgramRender final : public workspace::RenderService {
 public:
  explicit ProgramRender(workspace::StateOwner& owner) : owner_(owner) {}

  int32_t render_template(const QString& templatesFolder, const QString& templatePath, const QString& target) override;

 private:
  workspace::StateOwner& owner_;
};

}  // namespace program
