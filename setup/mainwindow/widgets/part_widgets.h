#pragma once
// Where a part's controls go in the main window. The window is built before
// its parts; a part's controls take their fixed place
// among the window's own, in stacking order and in tab order, so the
// window looks and works as one built in a single run.

#include <initializer_list>
#include <vector>

class QWidget;

namespace mainwindow {

// Puts `widgets` (in this order) right before `next` in the tab order,
// after what came before `next` there; those that are siblings of `next`
// are stacked right under it too.
void place_before(QWidget* next, std::initializer_list<QWidget*> widgets);

// The widget and the widgets inside it that follow it in the tab order
// (a frame with its controls, a list with its viewport and scroll bars).
std::vector<QWidget*> tab_chain(QWidget* widget);

// place_before for each widget of `chain` in turn, every focus policy as it
// was before: linking a widget that lends its focus to another (a list's
// viewport to the list) would hand the policy it takes for the link on to
// that one.
void place_chain_before(QWidget* next, const std::vector<QWidget*>& chain);

}  // namespace mainwindow
