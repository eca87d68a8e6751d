#include "setup/mainwindow/widgets/part_widgets.h"

#include <QWidget>

#include <utility>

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

std::vector<QWidget*> tab_chain(QWidget* widget) {
  std::vector<QWidget*> chain = {widget};
  for (QWidget* w = widget->nextInFocusChain(); w != widget && widget->isAncestorOf(w); w = w->nextInFocusChain())
    chain.push_back(w);
  return chain;
}

void place_chain_before(QWidget* next, const std::vector<QWidget*>& chain) {
  using Policies = std::vector<std::pair<QWidget*, Qt::FocusPolicy>>;
  Policies own;
  Policies lenders;  // the widgets the chain's widgets lend their focus to
  for (QWidget* w : chain) {
    own.emplace_back(w, w->focusPolicy());
    if (QWidget* proxy = w->focusProxy()) lenders.emplace_back(proxy, proxy->focusPolicy());
  }
  for (QWidget* w : chain) place_before(next, {w});
  // Setting a policy sets it on the focus proxy too: the inner widgets
  // first, then the widgets around them, then those lent to.
  for (const Policies* list : {&own, &lenders})
    for (auto it = list->rbegin(); it != list->rend(); ++it) it->first->setFocusPolicy(it->second);
}

}  // namespace mainwindow
