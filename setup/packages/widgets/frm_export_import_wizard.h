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

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;
class QVBoxLayout;

namespace mainwindow {
class StepPages;
}

namespace workspace {
class StateOwner;
}

namespace packages {

class WizardRows;

// No Q_OBJECT: the handlers are connected through lambdas.
class frmEXPORT_IMPORT_WIZARD : public QDialog, public PackageWizardView {
 public:
  // Builds the controls and runs Form_Load. With the window's own services
  // (package_widget_services.h: the pickers over this window).
  frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner);
  // With the given services (kept by the caller, alive as long as the window).
  frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner, PackageServices& services);
  ~frmEXPORT_IMPORT_WIZARD() override;

  PackageWizard& wizard() { return *wizard_; }
  // The frame of a step (nullptr for a number that is no step).
  QGroupBox* stepFrame(int step) const;
  QGroupBox* shown_frame() const;

  // PackageWizardView.
  void showStep(int step) override;
  void refresh(WizardPart part) override;
  WorkerView& export_rows() override;
  WorkerView& import_rows() override;
  void run_timer(WorkerTimer timer, bool on) override;
  void close_wizard() override;

  // Escape and the title bar's close act as "Close Wizard".
  void reject() override;

 private:
  QGroupBox* add_frame(int step, const char* name, const QString& title);
  QVBoxLayout* frame_column(QGroupBox* frame, const char* headingName, const QString& heading);
  void add_step_buttons(QVBoxLayout* column, QPushButton* back, QPushButton* next);
  void build_action_step();
  void build_export_step(int step);
  void build_run_step(int step);
  void build_select_import_step();
  void refresh_action();
  void refresh_tree();
  void refresh_export_fields();
  void refresh_import_list();
  void refresh_import_option();
  QTreeWidget* shown_tree() const;
  frmEXPORT_IMPORT_WIZARD(QWidget* parent, workspace::StateOwner& owner, PackageServices* given);

  WindowPackageServices ownServices_;
  std::unique_ptr<WizardRows> exportRows_;
  std::unique_ptr<WizardRows> importRows_;
  std::unique_ptr<PackageWizard> wizard_;
  mainwindow::StepPages* steps_ = nullptr;
  bool filling_ = false;

 public:
  // The controls, named as the design names them; the arrays of the export
  // steps hold one element per step (2, 3, 4 at 0, 1, 2).
  QPushButton* cmdCANCEL = nullptr;
  QLabel* imgBRAND = nullptr;
  QLabel* imgPROGRESS = nullptr;
  QLabel* imgGOOD = nullptr;
  QLabel* imgBAD = nullptr;
  QTimer* timerEXPORT = nullptr;
  QTimer* timer_IMPORT = nullptr;

  // Step 1.
  QRadioButton* selE_TEMPL = nullptr;
  QRadioButton* selE_OVL_TEMPL = nullptr;
  QRadioButton* selE_PL_EVENT_OVL_TEMPL = nullptr;
  QRadioButton* selI = nullptr;
  QLabel* labSELECT_IMPORT_FILE = nullptr;
  QLineEdit* txtSELECT_IMPORT_FILE = nullptr;
  QPushButton* cmdSELECT_IMPORT_FILE = nullptr;
  QPushButton* cmdBACK_ACTION = nullptr;
  QPushButton* cmdNEXT_ACTION = nullptr;

  // Steps 2, 3 and 4.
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

  // Step 5.
  QLabel* labEXPORT_0 = nullptr;
  QLabel* labEXPORT_1 = nullptr;
  QLabel* labEXPORT_2 = nullptr;
  QLabel* imgEXPORT_PREPARE0 = nullptr;
  QLabel* imgEXPORT_PREPARE1 = nullptr;
  QLabel* imgEXPORT_WRITE = nullptr;
  QLineEdit* txtEXPORT_FILE = nullptr;
  QLineEdit* txtEXPORT_FOLDER = nullptr;
  QLabel* labEXPORT_RESULT = nullptr;
  QPushButton* cmdBACK_EXPORT = nullptr;
  QPushButton* cmdNEXT_EXPORT = nullptr;

  // Step 6.
  QListWidget* lstSELECT_IMPORT = nullptr;
  QGroupBox* frameIMPORT_OPTION = nullptr;
  QLabel* labIMPORT_OPTION = nullptr;
  QRadioButton* selIMPORT_OVERWRITE = nullptr;
  QRadioButton* selIMPORT_RENAME = nullptr;
  QCheckBox* chkIGNORE_BINDINGS_IMP = nullptr;
  QLabel* labIMPORT_SELECT_NOTHING = nullptr;
  QLabel* labIMPORT_REFUSED = nullptr;
  QPushButton* cmdBACK_SELECT_IMPORT = nullptr;
  QPushButton* cmdNEXT_SELECT_IMPORT = nullptr;

  // Step 7.
  QLabel* labIMPORT1 = nullptr;
  QLabel* labIMPORT2 = nullptr;
  QLabel* imgIMPORT1 = nullptr;
  QLabel* imgIMPORT2 = nullptr;
  QPlainTextEdit* txtIMPORT2 = nullptr;
  QLabel* labIMPORT_RESULT = nullptr;
  QPushButton* cmdBACK_IMPORT = nullptr;
  QPushButton* cmdNEXT_IMPORT = nullptr;
};

}  // namespace packages
