#pragma once
// Services of ZEB-Setup's other parts that the workspace code calls. The
// program makes the real ones (setup/program/program_services.h) before the
// state's owner, which is made with them and hands them out; a test gives
// its fake (tests/support/fake_services.h). The render service works on an
// owner's state, so it is made after the owner and given to whatever opens
// overlays when that is made; the owner does not hand it out.

#include <QString>

#include <cstdint>

namespace workspace {

// Message boxes: every question and message of ZEB-Setup goes through
// MessageBoxes::ask, so unattended runs and tests answer them without a display.
// The first button is the default one, except in kOkCancelDefaultCancel.
enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel, kOkCancelDefaultCancel };
enum class BoxIcon { kNone, kInformation, kQuestion, kExclamation, kCritical };
enum class Answer { kOk, kCancel, kYes, kNo, kRetry };

// The questions and messages to the operator.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  // Shows an information message to the operator (a message box).
  virtual void inform(const QString& text, const QString& title) = 0;
  // Asks the operator; the answer is the button pressed (Escape or closing
  // the box gives the box's cancel answer: kCancel, else kNo, else kOk).
  virtual Answer ask(const QString& text, const QString& title, Buttons buttons, BoxIcon icon) = 0;
};

class Services : public MessageBoxes {
 public:
  // Ends the program at once, without the usual closing steps.
  virtual void end_program() = 0;
};

// The analysis render of opened overlays.
class RenderService {
 public:
  virtual ~RenderService() = default;

  // Brings the times files of `target` up to date with the graphics of the
  // template at templatesFolder + templatePath (the render pipeline). Does
  // nothing when either of the first two is empty. The result is not used.
  virtual int32_t render_template(const QString& templatesFolder, const QString& templatePath,
                                  const QString& target) = 0;
};

// The answer of a box closed without pressing a button.
Answer cancel_answer(Buttons buttons);

}  // namespace workspace
