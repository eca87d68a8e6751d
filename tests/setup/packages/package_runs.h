#pragma once
// Export and import runs as the wizard makes them, tick after tick.

#include <QProcess>

#include "setup/packages/export_selection.h"
#include "setup/packages/export_worker.h"
#include "setup/packages/import_session.h"
#include "setup/workspace/state.h"
#include "tests/setup/packages/package_fixture.h"

namespace packages_test {

// Chooses one node of an export step's tree (by its path) and exports to
// `folder`; true when the worker reports "Exported ok".
inline bool exportNode(int step, const QString& path, const QString& folder, bool bindings, RecordingView& view,
                       const QString& name = QString()) {
  packages::ExportSelectionModel model;
  model.enter_step(step);
  const packages::WizardTree tree = step == packages::kStepTemplate  ? packages::template_tree()
                                    : step == packages::kStepOverlay ? packages::overlay_tree()
                                                                     : packages::playlist_tree();
  const packages::WizardNode* node = tree.find(tree.nodes[0].key + path + QLatin1Char('/'));
  if (node == nullptr) return false;
  model.choose_node(step, path, node->marker, false);
  if (!name.isEmpty()) model.check_package_name(name);
  workspace::startup().LastExportFolder = folder;
  workspace::workspace().packages.selection.IncludeBindings = bindings;
  if (!model.prepare_export(step)) return false;
  packages::ExportWorker worker(view);
  worker.start();
  while (worker.tick()) {
  }
  return workspace::workspace().packages.ExportState == workspace::kExportFinished;
}

// Reads the package's catalogue; `choose` may untick lines and set options.
inline bool importPackage(const QString& package, RecordingView& view,
                          const std::function<void(packages::ImportSession&)>& choose = nullptr,
                          packages::CatalogueRead* read = nullptr) {
  workspace::startup().LastImportFile = package;
  packages::ImportSession session(view);
  const packages::CatalogueRead r = session.read_package_catalogue();
  if (read != nullptr) *read = r;
  if (!r.ok) return false;
  if (choose) choose(session);
  session.start_import();
  while (session.tick()) {
  }
  return workspace::workspace().packages.ImportState == workspace::kImportFinished;
}

// The entry paths of an archive as 7z lists them, sorted.
inline QStringList archiveEntries(const QString& archive) {
  QProcess p;
  p.start(QStringLiteral("7zz"), {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"), archive});
  p.waitForFinished(60000);
  QStringList out;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    if (line.startsWith("Path = ")) out << QString::fromUtf8(line.mid(7)).trimmed();
  }
  out.sort();
  return out;
}

}  // namespace packages_test
