#pragma once
// Where a part's controls go in the main window. The window is built before
// its parts; a part's controls take the place the window's design gives
// them among the window's own, in stacking order and in tab order, so the
// window looks and works as one built in a single run.

#include <initializer_list>

class QWidget;

namespace mainwindow {

// Puts `widgets` (in this order) right before `next` in the tab order,
// after what came before `next` there; those that are siblings of `next`
// are stacked right under it too.
void place_before(QWidget* next, std::initializer_list<QWidget*> widgets);

}  // namespace mainwindow
