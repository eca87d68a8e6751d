#pragma once
// Helpers of window tests: waiting for a modal window and acting on it,
// finding controls by their object names, saving screenshots.

#include <QString>
#include <QWidget>

#include <functional>

#include "tests/support/test_support.h"

namespace testsupport {

// Runs `action` on the next modal window as soon as one is shown (checked
// every 20 ms, for at most `timeoutMs`); call it before the click that
// opens the window. `action` gets null when none appeared in time.
void on_next_modal(std::function<void(QWidget*)> action, int timeoutMs = 10000);
// The same for the modal window named `name` (an objectName, or a class
// name), for at most 20 s: another modal window shown first is waited past.
void when_modal(const char* name, std::function<void(QWidget*)> action);

// The child of `root` with this objectName, cast to W (null when none).
template <typename W = QWidget>
W* control(QWidget* root, const QString& name) {
  return root->findChild<W*>(name);
}

// The window as the screen shows it (with whatever lies on top of it, such
// as a modal dialog) saved as screenshot_folder()/NAME.png; the path, or ""
// when it could not be written.
QString save_window_shot(QWidget* window, const QString& name);
// The whole screen saved the same way.
QString save_screen_shot(const QString& name);

}  // namespace testsupport
