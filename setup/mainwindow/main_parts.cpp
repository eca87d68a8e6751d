/*
 * Checks that a window was given its parts, collecting the label of each null pointer in a fixed
 * order into one comma-separated text.
 */
#include "setup/mainwindow/main_parts.h"

#include <QStringList>

namespace mainwindow {

QString MainParts::missing() const {
  QStringList names;
  // A pointer added to MainParts needs its own call below, or its absence goes unreported.
  const auto need = [&names](const void* part, const char* name) {
    if (part == nullptr) names << QString::fromLatin1(name);
  };
  need(tree, "tree");
  need(treeCommands, "tree commands");
  need(fields, "fields");
  need(load, "load");
  need(devices, "devices");
  need(packages, "packages");
  need(scheduling, "scheduling");
  need(pipeline, "pipeline start-up");
  need(control, "external control");
  need(wizard, "template wizard services");
  return names.join(QStringLiteral(", "));
}

}  // namespace mainwindow
