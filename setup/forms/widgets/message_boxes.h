#pragma once
// The message boxes of the running program: the questions and messages of
// the services shown as Qt message boxes over the active window.

#include <QString>

#include "setup/workspace/services.h"

namespace forms {

class QtMessageBoxes final : public workspace::MessageBoxes {
 public:
  void inform(const QString& text, const QString& title) override;
  workspace::Answer ask(const QString& text, const QString& title, workspace::Buttons buttons,
                        workspace::BoxIcon icon) override;
};

}  // namespace forms
