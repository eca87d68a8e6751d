#pragma once
// The wizard's message boxes: a text and the number of its title in the
// owner's message table, through the owner's message box.

#include <QString>

#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/services.h"

namespace templates {

inline workspace::Answer wizard_box(const workspace::StateOwner& owner, const QString& text, int title,
                                    workspace::Buttons buttons,
                                    workspace::BoxIcon icon = workspace::BoxIcon::kExclamation) {
  return owner.services().ask(text, workspace::MSG(owner.state().messages, title), buttons, icon);
}

}  // namespace templates
