#include "setup/mainwindow/widgets/part_widgets.h"

#include <QWidget>

namespace mainwindow {

namespace {

// QWidget::setTabOrder links only widgets that take the focus; a link to
// or from a label is made with the label taking it for that moment. Only a
// policy changed here is set back: setting a widget's policy sets it on its
// focus proxy too (a combo box's text box would pass its own to the box).
void link_tab_order(QWidget* first, QWidget* second) {
  const bool firstLent = first->focusPolicy() == Qt::NoFocus;
  const bool secondLent = second->focusPolicy() == Qt::NoFocus;
  if (firstLent) first->setFocusPolicy(Qt::TabFocus);
  if (secondLent) second->setFocusPolicy(Qt::TabFocus);
  QWidget::setTabOrder(first, second);
  if (firstLent) first->setFocusPolicy(Qt::NoFocus);
  if (secondLent) second->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

void place_before(QWidget* next, std::initializer_list<QWidget*> widgets) {
  QWidget* before = next->previousInFocusChain();
  for (QWidget* w : widgets) {
    if (w->parentWidget() == next->parentWidget()) w->stackUnder(next);
    link_tab_order(before, w);
    before = w;
  }
}

}  // namespace mainwindow
