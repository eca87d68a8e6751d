#include "setup/mainwindow/widgets/part_widgets.h"

#include <QWidget>

namespace mainwindow {

namespace {

// QWidget::setTabOrder links only widgets that take the focus; a link to
// or from a label is made with the label taking it for that moment.
void link_tab_order(QWidget* first, QWidget* second) {
  const Qt::FocusPolicy firstPolicy = first->focusPolicy();
  const Qt::FocusPolicy secondPolicy = second->focusPolicy();
  if (firstPolicy == Qt::NoFocus) first->setFocusPolicy(Qt::TabFocus);
  if (secondPolicy == Qt::NoFocus) second->setFocusPolicy(Qt::TabFocus);
  QWidget::setTabOrder(first, second);
  first->setFocusPolicy(firstPolicy);
  second->setFocusPolicy(secondPolicy);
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
