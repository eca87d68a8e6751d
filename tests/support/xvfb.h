#pragma once
// A private X server for window tests: Xvfb on a display it picks itself
// (no TCP, no other clients), started and stopped by the test.

#include <QProcess>
#include <QString>

#include <memory>

namespace testsupport {

class Xvfb {
 public:
  Xvfb();
  ~Xvfb();  // stops the server
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // Starts the server with one screen of the given size ("WxHxDEPTH") and
  // waits until it accepts clients. False (with the reason in error()) when
  // it cannot be started.
  bool start(const QString& screen = QStringLiteral("1600x1000x24"), int timeoutMs = 15000);
  void stop();

  // ":N" once started.
  QString display() const { return display_; }
  QString error() const { return error_; }

 private:
  std::unique_ptr<QProcess> process_;
  QString display_;
  QString error_;
};

// The folder window tests save their screenshots in: the build folder's
// "screenshots" (made when missing).
QString screenshot_folder();

}  // namespace testsupport
