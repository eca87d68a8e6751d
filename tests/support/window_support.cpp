/*
 * Acts on modal windows by polling and saves screenshots. A modal dialog holds up the code that
 * opened it, but its own event loop still fires timers, so an action set up beforehand can run
 * inside the dialog.
 */
#include "tests/support/window_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <memory>

#include "tests/support/xvfb.h"

namespace testsupport {

void on_next_modal(std::function<void(QWidget*)> action, int timeoutMs) {
  auto* timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool late = clock->elapsed() > timeoutMs;
    if (!modal && !late) return;
    // Stopped before the action, which may run an event loop of its own and would otherwise be
    // called again. deleteLater is needed because this lambda belongs to the timer.
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

// The lambda keeps the bare pointer, so the name must outlive the wait, as a literal does.
void when_modal(const char* name, std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  auto waited = std::make_shared<int>(0);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool found = modal != nullptr && (modal->objectName() == QLatin1String(name) || modal->inherits(name));
    // Counts ticks, not time: the 1000th tick of 20 ms reaches 20000 and gives up.
    if (!found && (*waited += 20) < 20000) return;
    timer->stop();
    timer->deleteLater();
    action(found ? modal : nullptr);
  });
  timer->start();
}

namespace {

QString save_pixmap(const QPixmap& pixmap, const QString& name) {
  const QString path = QDir(screenshot_folder()).filePath(name + QStringLiteral(".png"));
  return !pixmap.isNull() && pixmap.save(path, "PNG") ? path : QString();
}

}  // namespace

QString save_window_shot(QWidget* window, const QString& name) {
  QApplication::processEvents();
  // Off xcb the widget draws itself, without what lies over it.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return save_pixmap(window->grab(), name);
  const QRect r = window->frameGeometry();
  return save_pixmap(window->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()), name);
}

QString save_screen_shot(const QString& name) {
  QApplication::processEvents();
  return save_pixmap(QGuiApplication::primaryScreen()->grabWindow(0), name);
}

}  // namespace testsupport
