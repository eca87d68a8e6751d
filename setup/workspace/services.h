#pragma once
// Services of ZEB-Setup's other parts that the workspace code calls. The
// defaults do the least that keeps a run going; the pipeline and the main
// window put their own in place, tests put fakes.

#include <QString>

#include <cstdint>
#include <functional>

namespace workspace {

struct Services {
  // Brings the times files of `target` up to date with the graphics of the
  // template at templatesFolder + templatePath (the render pipeline). Does
  // nothing when either of the first two is empty. The result is not used.
  std::function<int32_t(const QString& templatesFolder, const QString& templatePath,
                        const QString& target)>
      renderTemplate;
  // Shows an information message to the operator (a message box).
  std::function<void(const QString& text, const QString& title)> inform;
  // Ends the program at once, without the usual closing steps.
  std::function<void()> endProgram;
};

Services defaultServices();

}  // namespace workspace
