#pragma once
// The export steps of the wizard without their windows: the three selection
// trees, the choice of a node, the package name check and the selection
// summary. Template lookups and event reads work on copies: the main
// window's current overlay, template and event table stay as they were.

#include <QString>

#include <cstdint>
#include <vector>

#include "setup/packages/packages_state.h"

namespace workspace {
class StateOwner;
struct Workspace;
}  // namespace workspace

namespace packages {

// The steps of the export and import wizard, by the numbers of their
// frames; kNone before the first is shown.
enum class WizardStep : int32_t {
  kNone = 0,
  kAction = 1,
  kTemplate = 2,  // the three export steps
  kOverlay = 3,
  kPlaylist = 4,
  kExportRun = 5,
  kSelectImport = 6,
  kImportRun = 7,
};

// Whether `step` is one of the three export steps.
inline bool export_step(WizardStep step) { return step >= WizardStep::kTemplate && step <= WizardStep::kPlaylist; }

// The element of an export step in the arrays of the three (0 to 2).
inline int export_index(WizardStep step) { return static_cast<int>(step) - static_cast<int>(WizardStep::kTemplate); }

struct WizardNode {
  QString key;        // parent's key + component + "/"; the root's is its caption + "/"
  QString parentKey;  // empty for the root
  QString text;
  QChar marker;  // 'f' folder or playlist, 't' an item that can be exported
};

struct WizardTree {
  std::vector<WizardNode> nodes;  // the root first, parents before children

  const WizardNode* find(const QString& key) const;
  // The key without the root's key and the final "/"; "" for the root.
  QString node_path(const QString& key) const;
};

// The trees of steps 2, 3 and 4 from the workspace folders, the root
// captioned from the state's message table.
WizardTree template_tree(const workspace::Workspace& state);
WizardTree overlay_tree(const workspace::Workspace& state);
WizardTree playlist_tree(const workspace::Workspace& state);

// The template of an overlay (a path below the labels folder) as the
// overlay's descriptor names it; empty when none is found.
struct TemplateLookup {
  QString name;
  QString folder;
};
TemplateLookup overlay_template(const workspace::Workspace& state, const QString& overlayPath);

// The state of the export steps: one name, extension and error shared by
// the three steps, an "EXPORT >" state and an info text per step.
struct ExportStepsView {
  QString nameText;
  QString extension;
  QString errorText;
  bool errorVisible = false;
  bool exportEnabled[3] = {false, false, false};  // steps 2, 3, 4
  QString infoOverlay;                            // step 3
  QString infoPlaylist;                           // step 4
};

class ExportSelectionModel {
 public:
  // On the export selection of the package side's `packages` (changed and
  // announced there) and the workspace of `owner`.
  ExportSelectionModel(workspace::StateOwner& owner, PackagesOwner& packages);

  const ExportStepsView& view() const { return view_; }
  const TemplateLookup& current_template() const { return template_; }

  // Entering a step: the extension of the step ("" for playlists until one
  // is chosen), EXPORT disabled, the info label cleared.
  void enter_step(WizardStep step);

  // A node of the step's tree was chosen (`path` = node_path, empty for the
  // root).
  void choose_node(WizardStep step, const QString& path, QChar marker, bool isRoot);

  // The name check; the name boxes show the name as passed.
  void check_package_name(const QString& name);

  // Updates the EXPORT states and info texts of all three steps.
  void show_selection_info();

  // Reads the selected playlist's events and collects their overlays and
  // templates.
  void collect_event_items();

  // "EXPORT >" on a step: the lists the step does not export are emptied,
  // PackageName and PackagePath set. False when the name is not valid.
  bool prepare_export(WizardStep step);

 private:
  const packages::ExportSelection& selection() const;
  void set_selection(const packages::ExportSelection& selection);

  workspace::StateOwner& owner_;
  PackagesOwner& packages_;
  bool nameValid_ = false;
  ExportStepsView view_;
  TemplateLookup template_;
};

}  // namespace packages
