/*
 * Turns a close attempt into a question to request_close(); closeNow() sets closeAllowed_ before
 * QDialog::done(), so later close events are accepted and a second call does nothing.
 */
#include "setup/devices/widgets/device_window.h"

#include <QCloseEvent>

namespace devices {

void DeviceWindow::closeEvent(QCloseEvent* event) {
  if (closeAllowed_) {
    event->accept();
    return;
  }
  event->ignore();
  try_close();
}

void DeviceWindow::try_close() {
  if (!closeAllowed_ && request_close()) closeNow(close_result());
}

void DeviceWindow::closeNow(int result) {
  if (closeAllowed_) return;
  closeAllowed_ = true;
  QDialog::done(result);
}

}  // namespace devices
