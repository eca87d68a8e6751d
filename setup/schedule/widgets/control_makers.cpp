/*
 * Each maker creates one Qt control under the given parent, passes it through a shared helper that
 * names and places it, and then sets what that kind of control needs. A control with a parent is
 * deleted by that parent, so the returned pointer is for use and not for deletion. Positions and
 * sizes are handed to place() in form units, not pixels.
 */
#include "setup/schedule/widgets/control_makers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

#include "setup/schedule/widgets/form_units.h"

namespace schedule {

namespace {

// Returns the pointer with its own type W, so a maker can go on to call QLineEdit or QLabel
// methods without a cast.
template <typename W>
W* named(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  place(widget, left, top, width, height);
  return widget;
}

}  // namespace

QLineEdit* make_text_box(QWidget* parent, const char* name, const QString& text, int limit, int left, int top,
                         int width, int height) {
  auto* t = named(new QLineEdit(text, parent), name, left, top, width, height);
  // The limit also applies to text already in the box: a longer initial text is cut here.
  t->setMaxLength(limit);
  return t;
}

QRadioButton* make_option(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                          int height) {
  auto* o = named(new QRadioButton(caption, parent), name, left, top, width, height);
  // Qt would otherwise untick the other options of the same parent when one is ticked; with this
  // off, whoever handles the options has to untick them.
  o->setAutoExclusive(false);
  return o;
}

QToolButton* make_picture_button(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* b = named(new QToolButton(parent), name, left, top, width, height);
  b->setAutoRaise(true);
  return b;
}

QComboBox* make_drop_down(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* c = named(new QComboBox(parent), name, left, top, width, height);
  c->setEditable(false);
  c->setMaxVisibleItems(20);
  return c;
}

QListWidget* make_list(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* l = named(new QListWidget(parent), name, left, top, width, height);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double click or key press then cannot turn a line into an editor.
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return l;
}

QLabel* make_box_label(QWidget* parent, const char* name, uint32_t rgb, int left, int top, int width, int height) {
  auto* l = named(new QLabel(parent), name, left, top, width, height);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  l->setMargin(3);
  set_background(l, rgb);
  return l;
}

QLabel* make_picture(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* l = named(new QLabel(parent), name, left, top, width, height);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace schedule
