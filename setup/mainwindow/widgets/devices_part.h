#pragma once
// The devices as a part of the main window: the playback panel's device
// link, the machine wizard behind "Manage Machines..." and the "/m:"
// machine-list run, and the device settings window for the parts that
// replay settings onto a machine.

#include <QObject>

#include "setup/mainwindow/main_parts.h"

namespace mainwindow {

class frmMAIN;

// The window's child.
class DevicesPart : public QObject, public DeviceOps {
  Q_OBJECT

 public:
  explicit DevicesPart(frmMAIN& window);

  void start_online_link() override;
  void stop_online_link() override;
  void show_machine_wizard() override;
  bool open_setup_machine() override;

 private:
  frmMAIN& w_;
};

// The window's devices part; nullptr in a window without one.
DevicesPart* devices_part(frmMAIN& window);

}  // namespace mainwindow
