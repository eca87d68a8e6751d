/*
 * Gathers the named widgets below a root once, and on each show() looks up every one of them in
 * the model by name and writes the differences into it. Lists, ticks and text boxes are written
 * with their signals blocked, so a change from the model is not taken for one by the operator. The
 * last model text given to each widget is remembered, which is how a new model text is told from
 * text changed on screen. The view holds plain pointers, so the widgets must outlive it.
 */
#include "setup/schedule/widgets/model_view.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVariant>
#include <QWidget>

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

// The lines come first because refilling moves the current index: clear() resets it, and adding to
// an empty combo box selects entry 0. Comparing the selection afterwards corrects that, also when
// the model wants -1, no selection.
void showList(QComboBox* c, const ListState& list) {
  const QSignalBlocker block(c);
  if (items_of(c) != list.lines) {
    c->clear();
    c->addItems(list.lines);
  }
  if (c->currentIndex() != list.selected) c->setCurrentIndex(list.selected);
}

void showList(QListWidget* l, const ListState& list) {
  const QSignalBlocker block(l);
  if (items_of(l) != list.lines) {
    l->clear();
    l->addItems(list.lines);
  }
  if (l->currentRow() == list.selected) return;
  if (list.selected < 0) {
    l->setCurrentRow(-1);
    // Taking away the current row and taking away the highlight are separate things in Qt, so both
    // are done.
    l->clearSelection();
    return;
  }
  l->setCurrentRow(list.selected);
  l->scrollToItem(l->item(list.selected));
}

void showList(QWidget* w, const ListState& list) {
  if (auto* c = qobject_cast<QComboBox*>(w)) showList(c, list);
  if (auto* l = qobject_cast<QListWidget*>(w)) showList(l, list);
}

QString textOf(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* t = qobject_cast<const QLineEdit*>(w)) return t->text();
  return QString();
}

// Only the text box needs its signals blocked: labels and buttons have no signal for a changed
// text, while a box would run its textChanged handlers.
void setTextOf(QWidget* w, const QString& text) {
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  if (auto* t = qobject_cast<QLineEdit*>(w)) {
    const QSignalBlocker block(t);
    t->setText(text);
  }
}

}  // namespace

// A control with the name chkDAY and the "index" property 7 gives "chkDAY(7)"; one without the
// property gives its bare name.
QString model_name(const QWidget* control) {
  const QVariant index = control->property("index");
  if (!index.isValid()) return control->objectName();
  return control->objectName() + QLatin1Char('(') + QString::number(index.toInt()) + QLatin1Char(')');
}

ModelView::ModelView(QWidget* root) {
  const QStringList texts = modelTextControls();
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // Qt names its own inner widgets with "qt_", such as the viewport of a list; they are no
    // controls of the model.
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    const QString name = model_name(w);
    controls_.push_back({name, w, texts.contains(name)});
  }
}

void ModelView::show(const SchedulingModel& model) {
  for (const Control& c : controls_) showControl(c, model);
}

void ModelView::showControl(const Control& c, const SchedulingModel& model) {
  QWidget* w = c.widget;
  const ControlState state = model.at(c.name);
  // Equal values mean a mismatch here, since one says hidden and the other visible. isHidden() is
  // the widget's own flag; isVisible() would also be false while a parent is hidden and so cause
  // needless calls.
  if (w->isHidden() == state.visible) w->setVisible(state.visible);
  // Its own enabled state; a disabled frame disables it as well.
  if (w->testAttribute(Qt::WA_ForceDisabled) == state.enabled) w->setEnabled(state.enabled);
  if (auto* b = qobject_cast<QAbstractButton*>(w); b != nullptr && b->isCheckable() && b->isChecked() != state.checked) {
    const QSignalBlocker block(b);
    b->setChecked(state.checked);
  }
  if (const ListState* list = model.list(c.name)) showList(w, *list);
  if (c.text) showText(c, state, false);
}

void ModelView::showText(const Control& c, const ControlState& state, bool force) {
  const auto shown = shownTexts_.constFind(c.widget);
  // A control without an entry has not been given a text yet, so the first call counts as a
  // change.
  const bool changed = shown == shownTexts_.constEnd() || shown.value() != state.text;
  const auto* box = qobject_cast<const QLineEdit*>(c.widget);
  // A caption keeps what the language file gave it until the model's text
  // changes; a text box keeps what the operator types while it has the
  // focus, and otherwise shows the model's text.
  const bool put = box == nullptr ? changed : !box->hasFocus() || changed || force;
  if (!put) return;
  if (textOf(c.widget) != state.text) setTextOf(c.widget, state.text);
  // Recorded even when the control already had the text, so that later calls compare with what the
  // model said last.
  shownTexts_.insert(c.widget, state.text);
}

void ModelView::showText(QLineEdit* box, const SchedulingModel& model) {
  for (const Control& c : controls_) {
    if (c.widget == box) showText(c, model.at(c.name), true);
  }
}

}  // namespace schedule
