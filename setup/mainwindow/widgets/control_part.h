#pragma once
// The external control in the main window: the control server on
// timer_CONTROL and timer_CONTROL_GO, its commands carried out through the
// window's own handlers, the switch chkCONTROL_ENABLE, its status in
// txtCONTOL_STATE, and the settings window behind cmdSETUP_EXT_CONTROL.

#include <QObject>
#include <QString>

#include <memory>

#include "setup/control/control_server.h"
#include "setup/mainwindow/main_parts.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace mainwindow {

class frmMAIN;
class LoadPart;

// The window's child.
class ControlPart : public QObject, public ControlOps {
  Q_OBJECT

 public:
  // The parts the commands work through (they outlive this part).
  struct Parts {
    TreeOps& tree;
    FieldOps& fields;
    DeviceOps& devices;
    LoadPart& load;  // the render and load commands behind cmdREBUILDLABEL and cmdLOAD
  };
  // The server works on the state of `owner`.
  ControlPart(frmMAIN& window, workspace::StateOwner& owner, const Parts& parts);
  ~ControlPart() override;

  control::ControlServer& server() { return *server_; }
  control::ControlHost& host();

  void show_control_boxes() override;
  void start_control_server() override;
  void control_tick() override;
  void control_go_tick() override;

  // The switch's click: the start-up setting takes the box's value (the
  // server follows it at its next step).
  void chkCONTROL_ENABLE_Click();
  // cmdSETUP_EXT_CONTROL_Click: frmSETUP_EXT_CONTROL, modal.
  void cmdSETUP_EXT_CONTROL_Click();

  // Built into frameSETUP_CONTROL, in this order, before frameSETUP_IMPORT.
  QCheckBox* chkCONTROL_ENABLE = nullptr;
  QPushButton* cmdSETUP_EXT_CONTROL = nullptr;
  QLabel* txtCONTOL_STATE = nullptr;

 private:
  class MainControlHost;
  frmMAIN& window_;
  workspace::StateOwner& owner_;
  std::unique_ptr<MainControlHost> host_;
  std::unique_ptr<control::ControlServer> server_;
  bool dialogBusy_ = false;
};

// The window's control part; nullptr in a window without one.
ControlPart* control_part(frmMAIN& window);

// Opens the overlay folder `folder` (ending in "/") as the tree opens an
// overlay node: the overlay read into the state (through the window's
// render service), its panels shown, the device link (of `devices`)
// started in the Overlays mode.
void open_overlay_folder(frmMAIN& window, DeviceOps& devices, const QString& folder);

}  // namespace mainwindow
