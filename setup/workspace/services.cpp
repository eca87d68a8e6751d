/*
 * Tells which answer closing a message box stands for, given its buttons.
 */
#include "setup/workspace/services.h"

namespace workspace {

Answer cancel_answer(Buttons buttons) {
  switch (buttons) {
    case Buttons::kOk: return Answer::kOk;
    case Buttons::kYesNo: return Answer::kNo;
    case Buttons::kOkCancel:
    case Buttons::kOkCancelDefaultCancel:
    case Buttons::kYesNoCancel:
    case Buttons::kRetryCancel: return Answer::kCancel;
  }
  // Reached only by a value outside the enumerators.
  return Answer::kCancel;
}

}  // namespace workspace
