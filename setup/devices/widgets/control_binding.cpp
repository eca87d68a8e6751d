/*
 * Copies state both ways between live Qt widgets and the ControlState and ListState records a
 * window's logic works on. The seed functions read a widget into its record; the show functions
 * write the record back and mostly compare first, so an unchanged control is left alone. Both
 * choose what to copy by casting the widget to its Qt class, and a class without a matching cast
 * carries no text. NamedControls finds the widgets below a window once and answers lookups by key.
 */
#include "setup/devices/widgets/control_binding.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace devices {

namespace {

bool is_picture(const QWidget* w) { return w->property("picture").toBool(); }

// QPlainTextEdit hands its text back with "\n" line ends, so a text with "\r\n" would otherwise
// look changed at each show and be set again.
QString plain(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The caption or text of a control; false for controls without one.
bool control_text(const QWidget* w, QString& text) {
  if (const auto* l = qobject_cast<const QLabel*>(w)) {
    // Leaves `text` untouched, so seeding keeps whatever picture name the form already holds.
    if (is_picture(w)) return false;
    text = l->text();
  } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
    text = e->text();
  } else if (const auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
    text = p->toPlainText();
  } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
    text = b->text();
  } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
    text = g->title();
  } else {
    return false;
  }
  return true;
}

void set_text(QWidget* w, const QString& text) {
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (!is_picture(w) && l->text() != text) l->setText(text);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // Setting an equal text would still move the cursor to the end, which would disturb typing in
    // the middle of a box.
    if (e->text() != text) {
      e->setText(text);
      // A read-out longer than its box shows its start, not its end.
      if (e->isReadOnly()) e->setCursorPosition(0);
    }
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
    if (p->toPlainText() != plain(text)) p->setPlainText(plain(text));
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (b->text() != text) b->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    if (g->title() != text) g->setTitle(text);
  }
}

void set_colour(QWidget* w, int colour) {
  // A negative colour means no fill; the palette keeps its last colour.
  if (colour < 0) {
    w->setAutoFillBackground(false);
    return;
  }
  // The role the widget fills its background with: Window for a frame,
  // Button for a check box.
  QPalette p = w->palette();
  // The low 24 bits are red, green and blue, so 0x0000FF fills with blue.
  p.setColor(w->backgroundRole(), QColor(QRgb(0xFF000000u | unsigned(colour))));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void show_list_lines(QListWidget* w, const ListState& list) {
  // Comparing the counts first keeps item(i) from being null in the loop. Equal lines are kept
  // because clear() would lose the scroll position.
  bool same = w->count() == list.count();
  for (int i = 0; same && i < list.count(); ++i) same = w->item(i)->text() == list.lines.at(i);
  const bool ticks = w->property("ticks").toBool();
  if (!same) {
    w->clear();
    for (int i = 0; i < list.count(); ++i) {
      auto* item = new QListWidgetItem(list.lines.at(i), w);
      if (ticks) item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
  }
  for (int i = 0; i < list.count(); ++i) {
    QListWidgetItem* item = w->item(i);
    // value(i) gives a default past the end, so a shorter data or tick list leaves the remaining
    // lines empty or unticked.
    item->setData(Qt::UserRole, list.data.value(i));
    if (ticks) item->setCheckState(list.ticked.value(i) ? Qt::Checked : Qt::Unchecked);
  }
  if (w->currentRow() != list.selected) w->setCurrentRow(list.selected);
  if (list.selected >= 0) {
    w->scrollToItem(w->item(list.selected));
  } else {
    w->clearSelection();
  }
}

}  // namespace

QString element(const QString& name, int index) {
  return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

QString control_key(const QWidget* widget) {
  const QVariant index = widget->property("index");
  return index.isValid() ? element(widget->objectName(), index.toInt()) : widget->objectName();
}

void seed_control(const QWidget* w, ControlState& s) {
  // Reads the widget's own flags. isVisible() would be false for everything before the window is
  // shown, and isEnabled() also follows the parents.
  s.visible = !w->isHidden();
  s.enabled = !w->testAttribute(Qt::WA_ForceDisabled);
  s.toolTip = w->toolTip();
  control_text(w, s.text);
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) s.checked = b->isChecked();
  if (const auto* slider = qobject_cast<const QAbstractSlider*>(w)) s.value = slider->value();
}

void seed_list(const QListWidget* w, ListState& l) {
  l.clear();
  for (int i = 0; i < w->count(); ++i) l.add(w->item(i)->text());
  l.selected = w->currentRow();
}

void show_control(QWidget* w, const ControlState& s) {
  const QSignalBlocker block(w);
  set_text(w, s.text);
  if (w->toolTip() != s.toolTip) w->setToolTip(s.toolTip);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (b->isCheckable() && b->isChecked() != s.checked) {
      // Option buttons of one group: untick without the group's help.
      const bool exclusive = b->autoExclusive();
      // Qt refuses to untick the checked button of an exclusive set, so "none chosen" could not be
      // shown with the flag on.
      b->setAutoExclusive(false);
      b->setChecked(s.checked);
      b->setAutoExclusive(exclusive);
    }
  }
  if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
    if (slider->value() != s.value) slider->setValue(s.value);
  }
  set_colour(w, s.colour);
  // Disabled and enabled are opposites, so equal values mean the widget differs from the form; the
  // next line works alike.
  if (w->testAttribute(Qt::WA_ForceDisabled) == s.enabled) w->setEnabled(s.enabled);
  if (w->isHidden() == s.visible) w->setVisible(s.visible);
}

void show_list(QListWidget* w, const ListState& list) {
  const QSignalBlocker block(w);
  show_list_lines(w, list);
}

NamedControls::NamedControls(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    // emplace keeps the first widget of a duplicate key. Widgets named or created after this are
    // not found.
    widgets_.emplace(control_key(w), w);
  }
}

QWidget* NamedControls::widget(const QString& key) const {
  const auto it = widgets_.find(key);
  return it == widgets_.end() ? nullptr : it->second;
}

}  // namespace devices
