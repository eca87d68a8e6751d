#include "setup/devices/widgets/device_window.h"

#include <QCloseEvent>

namespace devices {

void DeviceWindow::closeEvent(QCloseEvent* event) {
  if (closeAllowed_) {
    event->accept();
    return;
  }
  event->ignore();
  tryClose();
}

void DeviceWindow::tryClose() {
  if (!closeAllowed_ && requestClose()) closeNow(closeResult());
}

void DeviceWindow::closeNow(int result) {
  if (closeAllowed_) return;
  closeAllowed_ = true;
  QDialog::done(result);
}

}  // namespace devices
