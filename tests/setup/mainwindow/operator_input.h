#pragma once
// The operator's input in whole-program tests: mouse clicks as a person
// gives them, a screenshot of a window, and a step run on a modal window
// once it is the active one.

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/support/window_support.h"

namespace mainwindow_test {

// A click with the mouse on a shown, enabled control; a check box or option
// button takes it on its box.
inline void click(QWidget* w) {
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
  ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  const bool box = qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr;
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, box ? QPoint(8, w->height() / 2) : w->rect().center());
}

// A click on the middle of a shown control, as on any other part of it
// (an option button or check box too, beside its box).
inline void click_middle(QWidget* w) {
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

inline void shot(QWidget* w, const QString& name) {
  testsupport::pump_for(150);
  EXPECT_FALSE(testsupport::save_window_shot(w, name).isEmpty()) << qPrintable(name);
}

// Runs `action` on the modal window named `name` once it is the active one
// (for at most 20 s); call it before the click that opens the window.
// `seen` tells afterwards whether it came. A window the action left open
// (a failed step) is closed, so that the run goes on.
inline void on_modal(const QString& name, std::function<void(QWidget*)> action, bool& seen) {
  seen = false;
  auto* timer = new QTimer;
  auto left = std::make_shared<int>(1000);
  QObject::connect(timer, &QTimer::timeout, [timer, left, name, action, &seen] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool found = modal != nullptr && modal->objectName() == name;
    if (!found && --*left > 0) return;
    timer->stop();
    timer->deleteLater();
    if (!found) return;
    seen = true;
    const QPointer<QWidget> open(modal);
    action(modal);
    if (open && open->isVisible()) open->close();
  });
  timer->start(20);
}

}  // namespace mainwindow_test
