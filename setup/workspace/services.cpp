#include "setup/workspace/services.h"

#include <QCoreApplication>

namespace workspace {

Services defaultServices() {
  Services s;
  s.renderTemplate = [](const QString&, const QString&, const QString&) { return 0; };
  s.inform = [](const QString&, const QString&) {};
  s.endProgram = [] {
    if (QCoreApplication::instance()) QCoreApplication::exit(0);
  };
  return s;
}

}  // namespace workspace
