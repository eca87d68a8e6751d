/*
 * Starts an Xvfb process, learns its display number from the server's standard output and ends the
 * process again. start() leaves either a running server with display_ set or no process and a
 * reason in error_; stop() brings back the empty state and may be called at any time.
 */
#include "tests/support/xvfb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

namespace testsupport {

Xvfb::Xvfb() = default;

Xvfb::~Xvfb() { stop(); }

bool Xvfb::start(const QString& screen, int timeoutMs) {
  // A second start replaces the running server.
  stop();
  const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (program.isEmpty()) {
    error_ = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
    return false;
  }
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  process_->setStandardErrorFile(QProcess::nullDevice());
  // -displayfd 1: the server picks a free display and writes its number to
  // standard output once it accepts clients. -terminate: it ends when its
  // last client goes, so a test that dies leaves no server behind.
  process_->start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), screen,
                            QStringLiteral("-terminate")});
  if (!process_->waitForStarted(timeoutMs)) {
    error_ = QStringLiteral("Xvfb did not start: ") + process_->errorString();
    process_.reset();
    return false;
  }
  QByteArray out;
  QElapsedTimer clock;
  clock.start();
  // Waits in steps of 100 ms so that a server that dies or the deadline is noticed soon. The
  // newline marks the number as complete: without it, the first digit of 12 could be taken for
  // display 1.
  while (!out.contains('\n') && clock.elapsed() < timeoutMs && process_->state() == QProcess::Running) {
    process_->waitForReadyRead(100);
    out += process_->readAllStandardOutput();
  }
  bool ok = false;
  // For example, "99" and a newline become 99, and the display ":99".
  const int number = out.trimmed().toInt(&ok);
  if (!ok) {
    error_ = QStringLiteral("Xvfb named no display");
    stop();
    return false;
  }
  display_ = QLatin1Char(':') + QString::number(number);
  return true;
}

void Xvfb::stop() {
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    // A server that ignores the polite request for 5 s is killed, so none outlives the object.
    if (!process_->waitForFinished(5000)) {
      process_->kill();
      process_->waitForFinished(2000);
    }
  }
  process_.reset();
  display_.clear();
}

QString screenshot_folder() {
  // With programs in /b/bin, the cleaned path is /b/screenshots.
  const QString folder = QDir(QStringLiteral(KX_BIN_DIR)).absoluteFilePath(QStringLiteral("../screenshots"));
  QDir().mkpath(folder);
  return QDir::cleanPath(folder);
}

}  // namespace testsupport
