#pragma once
// The wizard's message boxes: a text and the number of its title in the
// message table, through the workspace's one message-box service.

#include <QString>

#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

inline workspace::Answer wizard_box(const QString& text, int title, workspace::Buttons buttons,
                                    workspace::BoxIcon icon = workspace::BoxIcon::kExclamation) {
  return workspace::owner().services().ask(text, workspace::MSG(title), buttons, icon);
}

}  // namespace templates
