#pragma once
// The machine wizard's window: one frame per page at the same place, the
// brand logo and "Close Wizard"; thin over MachineWizard, whose form it
// shows and whose handlers its controls call.

#include <QString>

#include <functional>
#include <memory>

#include "setup/devices/machine_wizard.h"
#include "setup/devices/widgets/control_binding.h"
#include "setup/devices/widgets/device_window.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace devices {

class frmMACHINE_WIZARD : public DeviceWindow, private WizardView {
 public:
  // Builds the pages and runs the wizard's load (step 1) on the state of
  // `owner` and the device side's `devices`. The machine list's input box
  // comes from `dialogs`.
  frmMACHINE_WIZARD(QWidget* parent, workspace::StateOwner& owner, DevicesOwner& devices, forms::Dialogs& dialogs);
  ~frmMACHINE_WIZARD() override;

  MachineWizard& wizard() { return *wizard_; }
  const ControlBinding<WizardForm>& binding() const { return *binding_; }

  // "Close Wizard"; Escape and the close box do the same.
  void cmdCLOSE_Click() { try_close(); }

 protected:
  bool request_close() override { return wizard_->request_close(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QGroupBox* add_page(WizardStep step, const char* name, const QString& title, QVBoxLayout*& body);
  // "< BACK" and a NEXT button (the caption given) at the foot of a page.
  void add_step_buttons(QGroupBox* page, QVBoxLayout* body, const char* back, const char* next,
                        const QString& nextCaption = QStringLiteral("NEXT >"));
  void build_machines_page();
  void build_method_page();
  void build_type_page();
  void build_manual_method_page();
  void build_default_address_page();
  void build_dip_page();
  void build_high_part_pages();
  void build_test_page();
  void build_finish_page();
  void build_scan_pages();
  void wire_machines_pages();
  void wire_manual_pages();
  void wire_test_pages();
  void wire_scan_pages();

  // Runs a handler of the logic, unless another one waits on a device
  // (`evenWhenBusy` for "Stop scanning").
  void run(const std::function<void()>& handler, bool evenWhenBusy = false);
  void click(const char* button, const std::function<void()>& handler, bool evenWhenBusy = false);
  // A box whose state only the form keeps (the logic reads it).
  void keep_checked(const char* name, ControlState WizardForm::*field);
  // Text typed into a box: `handler` gets it (or the form keeps it).
  void on_text(const char* name, const std::function<void(const QString&)>& handler);
  void keep_text(const char* name, ControlState WizardForm::*field);
  // The line chosen in a list: the form keeps it, then `handler` runs.
  void on_list(const char* name, ListState WizardForm::*field, const std::function<void(int)>& handler = {});
  // The option buttons of a control array: `handler` gets the index clicked.
  void on_option(const char* name, int count, const std::function<void(int)>& handler);
  void refresh();
  void show_pictures();

  // WizardView: the form shown now; the settings window for DeviceReadout,
  // modal (the test's configure).
  void show_form() override { refresh(); }
  void open_setup_machine() override;

  workspace::StateOwner& owner_;
  DevicesOwner& devices_;
  std::unique_ptr<MachineWizard> wizard_;
  std::unique_ptr<ControlBinding<WizardForm>> binding_;
  QGridLayout* pages_ = nullptr;
  QLabel* imgLOGO = nullptr;
  QString shownLogo_;
  QString shownType_;
};

}  // namespace devices
