/*
 * Ties each control to a state object through a pointer and, on show(), copies the current values
 * of those objects into the controls. Callers bind first and then call show() after each change of
 * the states; no lookup by name takes place. The states are read anew through the stored pointers
 * each time, so they and the controls must stay alive and at their address for as long as they are
 * bound. As the lists, ticks and text boxes are written with signals blocked, showing a state does
 * not set off their handlers.
 */
#include "setup/schedule/widgets/scheduling_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>

namespace schedule {

QStringList items_of(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

QStringList items_of(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

namespace {

void show_list(QComboBox* c, const ListState& list) {
  const QSignalBlocker block(c);
  // Refilling only when the lines differ keeps the scroll position and an open drop-down
  // undisturbed on the many calls where nothing changed.
  if (items_of(c) != list.lines) {
    c->clear();
    c->addItems(list.lines);
  }
  if (c->currentIndex() != list.selected) c->setCurrentIndex(list.selected);
}

void show_list(QListWidget* l, const ListState& list) {
  const QSignalBlocker block(l);
  if (items_of(l) != list.lines) {
    l->clear();
    l->addItems(list.lines);
  }
  // Returning here also means that the list is not scrolled back to its selected line while the
  // operator is looking elsewhere in it.
  if (l->currentRow() == list.selected) return;
  if (list.selected < 0) {
    l->setCurrentRow(-1);
    l->clearSelection();
    return;
  }
  l->setCurrentRow(list.selected);
  l->scrollToItem(l->item(list.selected));
}

// Picks the overload by the widget's actual class; a widget that is neither kind of list is left
// as it is.
void show_list(QWidget* w, const ListState& list) {
  if (auto* c = qobject_cast<QComboBox*>(w)) show_list(c, list);
  if (auto* l = qobject_cast<QListWidget*>(w)) show_list(l, list);
}

QString text_of(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* t = qobject_cast<const QLineEdit*>(w)) return t->text();
  return QString();
}

void set_text_of(QWidget* w, const QString& text) {
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  if (auto* t = qobject_cast<QLineEdit*>(w)) {
    // Setting the text would otherwise emit textChanged and run the handler as if the operator had
    // typed.
    const QSignalBlocker block(t);
    t->setText(text);
  }
}

}  // namespace

// Without the text flag, show() leaves the control's caption alone and sets just its visible,
// enabled and checked state.
void SchedulingControls::bind(QWidget* control, const ControlState& state) { add({control, &state, nullptr, false}); }

void SchedulingControls::bind_text(QWidget* control, const ControlState& state) {
  add({control, &state, nullptr, true});
}

// The same object goes in twice: once as the general state for visible and enabled, and once as
// the list with its lines and selection.
void SchedulingControls::bind_list(QWidget* control, const ListState& list) { add({control, &list, &list, false}); }

void SchedulingControls::add(const Control& c) {
  controls_.push_back(c);
  // A control added after a show() makes the next show() sort again.
  ordered_ = false;
}

bool SchedulingControls::binds(const QWidget* control) const {
  return std::any_of(controls_.begin(), controls_.end(), [control](const Control& c) { return c.widget == control; });
}

void SchedulingControls::show() {
  if (!ordered_) {
    // In the order of the window's children, as they were made.
    const QList<QWidget*> children = root_->findChildren<QWidget*>();
    // A control that is not below the root has index -1 and so comes first; the stable sort keeps
    // several bindings of one control in the order they were made. Each comparison searches the
    // list of children, which is why the result is kept until something is added.
    std::stable_sort(controls_.begin(), controls_.end(), [&children](const Control& a, const Control& b) {
      return children.indexOf(a.widget) < children.indexOf(b.widget);
    });
    ordered_ = true;
  }
  for (const Control& c : controls_) show_control(c);
}

void SchedulingControls::show_control(const Control& c) {
  QWidget* w = c.widget;
  const ControlState& state = *c.state;
  // Compares with the widget's own hidden flag, which does not depend on whether its parents are
  // shown. Equal values are the mismatch.
  if (w->isHidden() == state.visible) w->setVisible(state.visible);
  // Its own enabled state; a disabled frame disables it as well.
  if (w->testAttribute(Qt::WA_ForceDisabled) == state.enabled) w->setEnabled(state.enabled);
  if (auto* b = qobject_cast<QAbstractButton*>(w);
      b != nullptr && b->isCheckable() && b->isChecked() != state.checked) {
    const QSignalBlocker block(b);
    b->setChecked(state.checked);
  }
  if (c.list != nullptr) show_list(w, *c.list);
  if (c.text) show_text(c, false);
}

void SchedulingControls::show_text(const Control& c, bool force) {
  const ControlState& state = *c.state;
  const auto shown = shownTexts_.constFind(c.widget);
  // If the model says "10" and the operator has typed "12" in a focused box, the remembered "10"
  // still equals the model's text, so this is false and the typing stays.
  const bool changed = shown == shownTexts_.constEnd() || shown.value() != state.text;
  const auto* box = qobject_cast<const QLineEdit*>(c.widget);
  // A caption keeps what the language file gave it until the model's text
  // changes; a text box keeps what the operator types while it has the
  // focus, and otherwise shows the model's text.
  const bool put = box == nullptr ? changed : !box->hasFocus() || changed || force;
  if (!put) return;
  // Skipping an equal text spares the box a setText(), which would move the cursor to the end.
  if (text_of(c.widget) != state.text) set_text_of(c.widget, state.text);
  shownTexts_.insert(c.widget, state.text);
}

// Applies the model's text even while the box has the focus and the model's text has not changed,
// as when an entry was refused. A box that was never bound is left alone.
void SchedulingControls::show_text(QLineEdit* box) {
  for (const Control& c : controls_) {
    if (c.widget == box) show_text(c, true);
  }
}

}  // namespace schedule
