#pragma once
// The external control in the main window: the control server on
// timer_CONTROL and timer_CONTROL_GO, its commands carried out through the
// window's own handlers, its status in txtCONTOL_STATE, and the settings
// window behind cmdSETUP_EXT_CONTROL.

#include <QObject>
#include <QString>

#include <memory>

#include "setup/control/control_server.h"

namespace mainwindow {

class frmMAIN;

class ControlPart : public QObject {
  Q_OBJECT

 public:
  explicit ControlPart(frmMAIN& window);
  ~ControlPart() override;

  control::ControlServer& server() { return *server_; }
  control::ControlHost& host();

  // cmdSETUP_EXT_CONTROL_Click: frmSETUP_EXT_CONTROL, modal.
  void cmdSETUP_EXT_CONTROL_Click();

 private:
  class MainControlHost;
  frmMAIN& window_;
  std::unique_ptr<MainControlHost> host_;
  std::unique_ptr<control::ControlServer> server_;
  bool dialogBusy_ = false;
};

// Puts the control part in place on the window (its child) and its
// operations into hosted(): startControlServer, controlTick, controlGoTick.
void install_control_part(frmMAIN& window);
// The window's control part; nullptr before install_control_part.
ControlPart* control_part(frmMAIN& window);

// Opens the overlay folder `folder` (ending in "/") as the tree opens an
// overlay node: the overlay read into the state, its panels shown, the
// device link started in the Overlays mode.
void open_overlay_folder(frmMAIN& window, const QString& folder);

}  // namespace mainwindow
