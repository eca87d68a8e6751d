/*
 * Runs an export or an import from the choice to the last tick within one call, so that a test can
 * check the result and the files right after it. An export goes through the selection model, which
 * fills the shared packages state, and then through a worker built on that same state. An import
 * reads the catalogue, lets the test change the session, and then ticks it to its end. Success is
 * judged by the state code the run leaves behind; the view holds the texts for a failed check.
 */
#pragma once
// Export and import runs as the wizard makes them, tick after tick.

#include <QProcess>

#include "setup/packages/export_selection.h"
#include "setup/packages/export_worker.h"
#include "setup/packages/import_session.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/setup/packages/package_fixture.h"

namespace packages_test {

// Chooses one node of an export step's tree (by its path) and exports to
// `folder`; true when the worker reports "Exported ok".
inline bool export_node(workspace::StateOwner& owner, packages::PackagesOwner& packages, packages::WizardStep step,
                        const QString& path, const QString& folder, bool bindings, RecordingView& view,
                        const QString& name = QString()) {
  packages::ExportSelectionModel model(owner, packages);
  model.enter_step(step);
  const workspace::Workspace& state = owner.state();
  const packages::WizardTree tree = step == packages::WizardStep::kTemplate  ? packages::template_tree(state)
                                    : step == packages::WizardStep::kOverlay ? packages::overlay_tree(state)
                                                                             : packages::playlist_tree(state);
  // Node keys start with the root's key and end with a slash: "Sub/Big One" is looked up as the
  // root's key followed by "Sub/Big One/".
  const packages::WizardNode* node = tree.find(tree.nodes[0].key + path + QLatin1Char('/'));
  if (node == nullptr) return false;
  model.choose_node(step, path, node->marker, false);
  // Comes after the node is chosen, so a name given by the test replaces the one that follows from
  // the node.
  if (!name.isEmpty()) model.check_package_name(name);
  owner.change(workspace::Aspect::kStartup,
               [&folder](workspace::Workspace& w) { w.startup.LastExportFolder = folder; });
  packages.change([bindings](packages::PackagesState& p) { p.selection.IncludeBindings = bindings; });
  if (!model.prepare_export(step)) return false;
  packages::ExportWorker worker(owner, packages, view);
  worker.start();
  // The loop ends on failure as well as on success; the state code below tells them apart.
  while (worker.tick()) {
  }
  return packages.state().ExportState == packages::ExportStateCode::kFinished;
}

// Reads the package's catalogue; `choose` may untick lines and set options.
inline bool import_package(workspace::StateOwner& owner, packages::PackagesOwner& packages, const QString& package,
                           RecordingView& view, const std::function<void(packages::ImportSession&)>& choose = nullptr,
                           packages::CatalogueRead* read = nullptr,
                           const packages::ArchiveLimits& limits = packages::ArchiveLimits()) {
  owner.change(workspace::Aspect::kStartup,
               [&package](workspace::Workspace& w) { w.startup.LastImportFile = package; });
  packages::ImportSession session(owner, packages, view, limits);
  const packages::CatalogueRead r = session.read_package_catalogue();
  // Handed out before the check, so a test can also see why a catalogue was refused.
  if (read != nullptr) *read = r;
  if (!r.ok) return false;
  if (choose) choose(session);
  session.start_import();
  while (session.tick()) {
  }
  return packages.state().ImportState == packages::ImportStateCode::kFinished;
}

// The entry paths of an archive as 7z lists them, sorted.
inline QStringList archive_entries(const QString& archive) {
  QProcess p;
  p.start(QStringLiteral("7zz"), {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"), archive});
  // If 7zz cannot be started the output is empty, and so is the list.
  p.waitForFinished(60000);
  QStringList out;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    if (line.startsWith("Path = ")) out << QString::fromUtf8(line.mid(7)).trimmed();
  }
  out.sort();
  return out;
}

}  // namespace packages_test
