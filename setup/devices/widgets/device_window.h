#pragma once
// A device window that closes only when its logic lets it: the close box,
// Escape and the window's own close button ask the logic; while a command
// still waits on a device the logic ends the wait, and the window closes
// once the handler has returned (closeNow).

#include <QDialog>

class QCloseEvent;

namespace devices {

class DeviceWindow : public QDialog {
 public:
  explicit DeviceWindow(QWidget* parent) : QDialog(parent) {}

  // Escape and the close button.
  void reject() override { try_close(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Closes at once when the logic answers that it may; otherwise the logic
  // calls for closeNow() when its handler has returned.
  void try_close();
  // Closes with `result`; once.
  void closeNow(int result);
  bool closing() const { return closeAllowed_; }

  // The logic's answer: true when the window may close now.
  virtual bool request_close() = 0;
  // The result of a window closed through try_close().
  virtual int close_result() const { return QDialog::Rejected; }

 private:
  bool closeAllowed_ = false;
};

}  // namespace devices
