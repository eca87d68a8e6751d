#pragma once
// The wizard's message boxes: a text and the number of its title in the
// message table, through the services' message box.

#include <QString>

#include "setup/workspace/messages.h"
#include "setup/workspace/services.h"

namespace templates {

inline workspace::Answer wizard_box(workspace::Services& services, const QString& text, int title, workspace::Buttons buttons,
                                    workspace::BoxIcon icon = workspace::BoxIcon::kExclamation) {
  return services.ask(text, workspace::MSG(title), buttons, icon);
}

}  // namespace templates
