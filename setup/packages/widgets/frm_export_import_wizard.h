#pragma once
// The modal "Export and Import Wizard": one frame per step (only one shown
// at a time), the brand logo and "Close Wizard" outside the frames, the
// workers' timers. A thin view over packages::PackageWizard; open it
// through open_export_import_wizard (open_package_windows.h).

#include <QDialog>

#include <array>
#include <memory>

#include "setup/packages/package_wizard.h"
#include "setup/packages/widgets/package_widget_services.h"
#include "setup/packages/widgets/wizard_action_step.h"
#include "setup/packages/widgets/wizard_export_run_step.h"
#include "setup/packages/widgets/wizard_export_steps.h"
#include "setup/packages/widgets/wizard_import_run_step.h"
#include "setup/packages/widgets/wizard_select_import_step.h"

class QLabel;
class QPushButton;
class QTimer;

namespace forms {
class StepPages;
}

namespace workspace {
class StateOwner;
}

namespace packages {

// No Q_OBJECT. Each step builds its frame's controls and connects their
// handlers; the window shows the step the wizard asks for and passes each
// refresh to the step it is for. The steps' controls are reached through
// the window by their object names.
class frmEXPORT_IMPORT_WIZARD : public QDialog,
                                public PackageWizardView,
                                public ActionStepControls,
                                public ExportStepsControls,
                                public ExportRunControls,
                                public SelectImportControls,
                                public ImportRunControls {
 public:
  // Builds the controls and runs Form_Load, on the state of `owner` and the
  // package side's `packages`. With the window's own services
  // (package_widget_services.h: the pickers over this window).
  frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages);
  // With the given services (kept by the caller, alive as long as the window).
  frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages,
                          PackageServices& services);
  ~frmEXPORT_IMPORT_WIZARD() override;

  PackageWizard& wizard() { return *wizard_; }
  // The frame of a step (nullptr for kNone).
  QGroupBox* step_frame(WizardStep step) const;
  QGroupBox* shown_frame() const;

  // PackageWizardView.
  void show_step(WizardStep step) override;
  void refresh(WizardPart part) override;
  WorkerView& export_rows() override;
  WorkerView& import_rows() override;
  void run_timer(WorkerTimer timer, bool on) override;
  void close_wizard() override;

  // Escape and the title bar's close act as "Close Wizard".
  void reject() override;

 private:
  frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages,
                          PackageServices* given);
  void add_frame(WizardStep step, const char* name, const QString& title);

  WindowPackageServices ownServices_;
  forms::StepPages* steps_ = nullptr;
  std::unique_ptr<ActionStep> action_;
  std::array<std::unique_ptr<ExportStep>, 3> export_;  // steps 2, 3, 4
  std::unique_ptr<ExportRunStep> exportRun_;
  std::unique_ptr<SelectImportStep> selectImport_;
  std::unique_ptr<ImportRunStep> importRun_;
  std::unique_ptr<PackageWizard> wizard_;  // after the run steps: their rows outlive it

 public:
  // The controls outside the steps' frames, named as the language files name them.
  QPushButton* cmdCANCEL = nullptr;
  QLabel* imgBRAND = nullptr;
  QLabel* imgPROGRESS = nullptr;
  QLabel* imgGOOD = nullptr;
  QLabel* imgBAD = nullptr;
  QTimer* timerEXPORT = nullptr;
  QTimer* timer_IMPORT = nullptr;
};

}  // namespace packages
