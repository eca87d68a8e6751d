#include "setup/workspace/services.h"

#include <cstdio>
#include <cstdlib>

namespace workspace {

Answer cancelAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::kOk: return Answer::kOk;
    case Buttons::kYesNo: return Answer::kNo;
    case Buttons::kOkCancel:
    case Buttons::kOkCancelDefaultCancel:
    case Buttons::kYesNoCancel:
    case Buttons::kRetryCancel: return Answer::kCancel;
  }
  return Answer::kCancel;
}

Services defaultServices() {
  Services s;
  s.renderTemplate = [](const QString&, const QString&, const QString&) { return 0; };
  s.inform = [](const QString&, const QString&) {};
  s.ask = [](const QString&, const QString&, Buttons buttons, BoxIcon) {
    return cancelAnswer(buttons);
  };
  // At once: no caller goes on, nothing saved after the decision to end.
  s.endProgram = [] {
    std::fflush(nullptr);
    std::_Exit(0);
  };
  return s;
}

QStringList unset_services(const Services& services) {
  const Services fallback = defaultServices();
  QStringList unset;
  if (left_at_default(services.renderTemplate, fallback.renderTemplate)) unset << QStringLiteral("renderTemplate");
  if (left_at_default(services.inform, fallback.inform)) unset << QStringLiteral("inform");
  if (left_at_default(services.ask, fallback.ask)) unset << QStringLiteral("ask");
  return unset;
}

}  // namespace workspace
