/*
 * Makes the controls of the device windows with their common look and behaviour. Each maker sets
 * an object name, by which the control can be found later, and some add dynamic properties that
 * other code can read. Unlike a placed form, nothing here sets a position or size, so the caller
 * has to arrange the controls. The parent owns what is made.
 */
#include "setup/forms/widgets/device_form_widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace devices {
namespace forms {

namespace {

template <typename W>
W* named(W* w, const char* name, int index = -1) {
  w->setObjectName(QString::fromLatin1(name));
  // With a negative index the property is not set at all, so reading it gives an invalid QVariant
  // rather than -1.
  if (index >= 0) w->setProperty("index", index);
  return w;
}

}  // namespace

QLabel* label(QWidget* parent, const char* name, const QString& text, int index) {
  auto* l = named(new QLabel(text, parent), name, index);
  l->setWordWrap(true);
  // Without this Qt guesses the format, and text that looks like HTML would be rendered as markup.
  l->setTextFormat(Qt::PlainText);
  return l;
}

QLabel* heading(QWidget* parent, const char* name, const QString& text) {
  QLabel* l = label(parent, name, text);
  QFont f = l->font();
  f.setBold(true);
  // Relative to the label's own font: 10 points become 11.5.
  f.setPointSizeF(f.pointSizeF() * 1.15);
  l->setFont(f);
  return l;
}

QLabel* warning(QWidget* parent, const char* name, const QString& text) {
  QLabel* l = label(parent, name, text);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, QColor(190, 0, 0));
  l->setPalette(p);
  // An explicit hide() lasts when the parent is shown, so the warning stays unseen until code
  // shows it.
  l->hide();
  return l;
}

QLabel* picture(QWidget* parent, const char* name, int index) {
  auto* l = named(new QLabel(parent), name, index);
  l->setProperty("picture", true);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
  auto* b = named(new QPushButton(text, parent), name);
  b->setToolTip(tip);
  // In a dialog, push buttons are auto-default, and Enter pressed in a text box could click one.
  b->setAutoDefault(false);
  return b;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& tip) {
  auto* e = named(new QLineEdit(parent), name);
  e->setToolTip(tip);
  return e;
}

QLineEdit* display(QWidget* parent, const char* name, const QString& tip) {
  QLineEdit* e = edit(parent, name, tip);
  e->setReadOnly(true);
  // Keeps Tab from stopping at a field that cannot be edited.
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

QPlainTextEdit* readout(QWidget* parent, const char* name) {
  auto* t = named(new QPlainTextEdit(parent), name);
  t->setReadOnly(true);
  t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return t;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text, const QString& tip, int index) {
  auto* c = named(new QCheckBox(text, parent), name, index);
  c->setToolTip(tip);
  return c;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& text, const QString& tip, int index) {
  auto* o = named(new QRadioButton(text, parent), name, index);
  o->setToolTip(tip);
  return o;
}

QListWidget* list(QWidget* parent, const char* name, const QString& tip, bool ticks) {
  auto* l = named(new QListWidget(parent), name);
  l->setToolTip(tip);
  // Only records the wish: a QListWidget draws a check box just for items that have a check state
  // of their own.
  l->setProperty("ticks", ticks);
  return l;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& title) {
  return named(new QGroupBox(title, parent), name);
}

QFrame* line(QWidget* parent, const char* name) {
  auto* f = named(new QFrame(parent), name);
  f->setFrameShape(QFrame::HLine);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}

}  // namespace forms
}  // namespace devices
