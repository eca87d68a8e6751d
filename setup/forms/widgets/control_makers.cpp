/*
 * Makes ready-configured controls for the Scheduling frames. Each maker creates a Qt widget under
 * the given parent, passes it through named() with its name and place, and then sets what sets its
 * kind apart. The parent owns the widget, so callers must not delete the returned pointer while
 * the parent lives. make_item_row() combines a drop-down list with four buttons and returns them
 * together.
 */
#include "setup/forms/widgets/control_makers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "setup/forms/widgets/form_controls.h"

namespace schedule {

using mainwindow::make_button;
using mainwindow::named;
using mainwindow::set_background;

QLineEdit* make_text_box(QWidget* parent, const char* name, const QString& text, int limit, int left, int top,
                         int width, int height) {
  auto* t = named(new QLineEdit(text, parent), name, left, top, width, height);
  // Qt also cuts text already in the box to this length, so a longer starting text loses its end.
  t->setMaxLength(limit);
  return t;
}

QRadioButton* make_option(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                          int height) {
  auto* o = named(new QRadioButton(caption, parent), name, left, top, width, height);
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
  // Longer lists scroll.
  c->setMaxVisibleItems(20);
  return c;
}

QListWidget* make_list(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* l = named(new QListWidget(parent), name, left, top, width, height);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return l;
}

QLabel* make_box_label(QWidget* parent, const char* name, uint32_t rgb, int left, int top, int width, int height) {
  auto* l = named(new QLabel(parent), name, left, top, width, height);
  // A styled panel: the plain sunken one loses its light edges against a
  // white box.
  l->setFrameShape(QFrame::StyledPanel);
  l->setFrameShadow(QFrame::Sunken);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Qt counts this margin in pixels, not in form units.
  l->setMargin(3);
  set_background(l, rgb);
  return l;
}

QLabel* make_picture(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* l = named(new QLabel(parent), name, left, top, width, height);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

ItemRow make_item_row(QWidget* parent, const ItemRowDesign& d, int left, int top) {
  ItemRow row{};
  // The list is 405 high and starts 15 lower, which centres it on the 435 high buttons. Neighbours
  // are 60 apart: the list ends at 3540 and "+" starts at 3600. The whole row is 5940 + 1380 =
  // 7320 wide, so changing one width means moving everything to its right.
  row.list = make_drop_down(parent, d.list, left, top + 15, 3540, 405);
  row.add = make_button(parent, d.add, QStringLiteral("+"), left + 3600, top, 480, 435);
  row.del = make_button(parent, d.del, QStringLiteral("-"), left + 4140, top, 480, 435);
  row.ren = make_button(parent, d.ren, QStringLiteral("Rename"), left + 4680, top, 1200, 435);
  row.dup = make_button(parent, d.dup, QStringLiteral("Duplicate"), left + 5940, top, 1380, 435);
  // This order must match the order of d.tooltips: add, delete, rename, duplicate.
  QPushButton* buttons[4] = {row.add, row.del, row.ren, row.dup};
  for (int i = 0; i < 4; ++i) buttons[i]->setToolTip(QString::fromLatin1(d.tooltips[i]));
  return row;
}

}  // namespace schedule
