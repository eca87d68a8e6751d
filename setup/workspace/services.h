#pragma once
// Services of ZEB-Setup's other parts that the workspace code calls. The
// defaults do the least that keeps a run going; the pipeline and the main
// window put their own in place, tests put fakes.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace workspace {

// Message boxes: every question and message of ZEB-Setup goes through
// Services::ask, so unattended runs and tests answer them without a display.
// The first button is the default one, except in kOkCancelDefaultCancel.
enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel, kOkCancelDefaultCancel };
enum class BoxIcon { kNone, kInformation, kQuestion, kExclamation, kCritical };
enum class Answer { kOk, kCancel, kYes, kNo, kRetry };

struct Services {
  // Brings the times files of `target` up to date with the graphics of the
  // template at templatesFolder + templatePath (the render pipeline). Does
  // nothing when either of the first two is empty. The result is not used.
  std::function<int32_t(const QString& templatesFolder, const QString& templatePath,
                        const QString& target)>
      renderTemplate;
  // Shows an information message to the operator (a message box).
  std::function<void(const QString& text, const QString& title)> inform;
  // Asks the operator; the answer is the button pressed (Escape or closing
  // the box gives the box's cancel answer: kCancel, else kNo, else kOk).
  std::function<Answer(const QString& text, const QString& title, Buttons buttons,
                       BoxIcon icon)>
      ask;
  // Ends the program at once, without the usual closing steps.
  std::function<void()> endProgram;
};

// True while `member` still holds what `fallback` was given by its bundle's
// defaults. Every lambda has a type of its own, so a member put in place
// later holds another type; the defaults are therefore always lambdas.
template <typename Signature>
bool left_at_default(const std::function<Signature>& member, const std::function<Signature>& fallback) {
  return member.target_type() == fallback.target_type();
}

// The names of the members of `services` still at the do-nothing defaults
// of defaultServices() (endProgram's default is the real one: not counted).
QStringList unset_services(const Services& services);

// The answer of a box closed without pressing a button.
Answer cancelAnswer(Buttons buttons);

Services defaultServices();

}  // namespace workspace
