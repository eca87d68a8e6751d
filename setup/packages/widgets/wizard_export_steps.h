#pragma once
// Steps 2, 3 and 4 of the wizard window, one ExportStep each: a selection
// tree, the package name and output folder and, for an overlay or a
// playlist, the info text and the bindings box. The three show the same
// name and folder.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <array>

#include "setup/packages/export_selection.h"

namespace packages {

class PackageWizard;

// The three steps' controls, named as the language files name them; the arrays
// hold one element per step (2, 3, 4 at 0, 1, 2).
struct ExportStepsControls {
  QTreeWidget* TreeView_TEMPL = nullptr;
  QTreeWidget* TreeView_OVL = nullptr;
  QTreeWidget* TreeView_EVPL = nullptr;
  std::array<QLineEdit*, 3> txtEXPORT_NAME{};
  std::array<QLabel*, 3> labEXPORT_EXT{};
  std::array<QLabel*, 3> labEXPORT_NAME_ERROR{};
  std::array<QLineEdit*, 3> txtEXPORT_DIR{};
  std::array<QPushButton*, 3> cmdEXPORT_DIR{};
  std::array<QPushButton*, 3> cmdBACK_SELECT{};
  std::array<QPushButton*, 3> cmdNEXT_SELECT{};  // "EXPORT >"
  QLabel* labINFO_OVL = nullptr;
  QLabel* labINFO_EVPL = nullptr;
  QCheckBox* chkINCLUDE_BINDINGS_OVL = nullptr;
  QCheckBox* chkINCLUDE_BINDINGS_PL = nullptr;
};

class ExportStep {
 public:
  // Builds the controls of `step` (kTemplate, kOverlay or kPlaylist) into
  // `controls`, in the step's frame.
  ExportStep(ExportStepsControls& controls, WizardStep step, QGroupBox* frame);
  // Hands the operator's choices to `wizard`.
  void attach(PackageWizard& wizard);
  // The tree filled anew, its root chosen.
  void refresh_tree();
  // The name, the folder, the info and the bindings box.
  void refresh_fields();

 private:
  ExportStepsControls& controls_;
  int i_;  // the element of the step in the arrays
  QGroupBox* frame_;
  QTreeWidget* tree_ = nullptr;
  QLabel* info_ = nullptr;         // none for a template
  QCheckBox* bindings_ = nullptr;  // none for a template
  PackageWizard* wizard_ = nullptr;
  bool filling_ = false;
};

}  // namespace packages
