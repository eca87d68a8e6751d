/*
 * Builds the child controls of the windows and sets their looks. The makers that take a place send
 * the new widget through named and place, which turns form units into pixels; the makers without a
 * place only name it, with an index where one is given, and leave its geometry to a layout. The
 * argument list alone decides which of two makers with the same name runs. Each widget is created
 * with its parent, so Qt deletes it along with that parent and the returned pointer is not for the
 * caller to delete.
 */
#include "setup/forms/widgets/form_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace forms {

namespace {

// Divides as double so that qRound sees the fraction: 4478 twips are 298.53 pixels and give 299,
// where an integer division would already have cut them to 298.
int pixels(int twips) { return qRound(twips / double(kTwipsPerPixel)); }

}  // namespace

void place(QWidget* widget, int left, int top, int width, int height) {
  // Each value is rounded on its own, so edges off the 15 twip grid can shift by a pixel: left 7
  // and width 7 both become 0, although the right edge at 14 would round to 1.
  widget->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}

QLabel* make_label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                   int height) {
  auto* l = named(new QLabel(caption, parent), name, left, top, width, height);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                         int height) {
  auto* b = named(new QPushButton(caption, parent), name, left, top, width, height);
  // In a dialog a push button is auto-default unless told otherwise, and Enter would press
  // whichever has the focus. With this off, Enter stays with the button the form marks by
  // setDefault.
  b->setAutoDefault(false);
  return b;
}

QCheckBox* make_check(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                      int height) {
  return named(new QCheckBox(caption, parent), name, left, top, width, height);
}

QGroupBox* make_frame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                      int height) {
  return named(new QGroupBox(caption, parent), name, left, top, width, height);
}

QLineEdit* make_text_box(QWidget* parent, const char* name, const QString& text, int limit, int left, int top,
                         int width, int height) {
  auto* t = named(new QLineEdit(text, parent), name, left, top, width, height);
  // Also cuts a starting text that is longer than the limit.
  t->setMaxLength(limit);
  return t;
}

QRadioButton* make_free_option(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                               int height) {
  auto* o = named(new QRadioButton(caption, parent), name, left, top, width, height);
  // Qt unticks the other radio buttons of the same parent by default. Without that, several or
  // none can be ticked, so the caller has to keep the choice consistent.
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
  l->setMargin(3);
  // A label normally lets its parent's background show through; set_background also turns on the
  // filling that makes the colour visible.
  set_background(l, rgb);
  return l;
}

QLabel* make_picture(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* l = named(new QLabel(parent), name, left, top, width, height);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// Lays the row out from left to right with gaps of 60 twips (4 pixels): the list ends at left +
// 3540 and "+" starts at left + 3600. The whole row is 7320 twips (488 pixels) wide.
ItemRow make_item_row(QWidget* parent, const ItemRowDesign& d, int left, int top) {
  ItemRow row{};
  // The list is 405 high beside buttons of 435, so 15 above it leaves 15 below and centres it.
  row.list = make_drop_down(parent, d.list, left, top + 15, 3540, 405);
  row.add = make_button(parent, d.add, QStringLiteral("+"), left + 3600, top, 480, 435);
  row.del = make_button(parent, d.del, QStringLiteral("-"), left + 4140, top, 480, 435);
  row.ren = make_button(parent, d.ren, QStringLiteral("Rename"), left + 4680, top, 1200, 435);
  row.dup = make_button(parent, d.dup, QStringLiteral("Duplicate"), left + 5940, top, 1380, 435);
  // The order must match d.tooltips: add, delete, rename, duplicate.
  QPushButton* buttons[4] = {row.add, row.del, row.ren, row.dup};
  for (int i = 0; i < 4; ++i) buttons[i]->setToolTip(QString::fromLatin1(d.tooltips[i]));
  return row;
}

// ---- Laid-out controls ----

QLabel* make_label(QWidget* parent, const char* name, const QString& text, int index) {
  auto* l = named(new QLabel(text, parent), name, index);
  l->setWordWrap(true);
  return l;
}

QLabel* make_plain_label(QWidget* parent, const char* name, const QString& text, int index) {
  QLabel* l = make_label(parent, name, text, index);
  // By default QLabel guesses the format and would render a text with tags as rich text; now a
  // name such as "<b>x</b>" appears with its tags.
  l->setTextFormat(Qt::PlainText);
  return l;
}

QLabel* make_heading(QWidget* parent, const char* name, const QString& text) {
  QLabel* l = make_plain_label(parent, name, text);
  QFont f = l->font();
  f.setBold(true);
  // Scales the inherited size, so a 10 point font gives an 11.5 point heading.
  f.setPointSizeF(f.pointSizeF() * 1.15);
  l->setFont(f);
  return l;
}

QLabel* make_warning(QWidget* parent, const char* name, const QString& text) {
  QLabel* l = make_plain_label(parent, name, text);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, QColor(190, 0, 0));
  l->setPalette(p);
  // An explicit hide outlasts the showing of the parent window; the label appears only once it is
  // itself made visible.
  l->hide();
  return l;
}

QLabel* make_picture(QWidget* parent, const char* name, int index) {
  auto* l = named(new QLabel(parent), name, index);
  // A dynamic property, readable through a plain QWidget pointer. The maker of placed pictures
  // does not set it.
  l->setProperty("picture", true);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

QLabel* make_scaled_picture(QWidget* parent, const char* name) {
  auto* l = named(new QLabel(parent), name);
  // The picture is stretched to the label's width and height without keeping its proportions.
  l->setScaledContents(true);
  return l;
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
  auto* b = named(new QPushButton(text, parent), name);
  b->setToolTip(tip);
  b->setAutoDefault(false);
  return b;
}

QToolButton* make_arrow_button(QWidget* parent, const char* name, Qt::ArrowType arrow) {
  auto* b = named(new QToolButton(parent), name);
  b->setArrowType(arrow);
  // Holding the button down gives one pressed and one released signal, with no repeats in between.
  b->setAutoRepeat(false);
  // These are pixels, not form units.
  b->setFixedSize(22, 14);
  return b;
}

QLineEdit* make_edit(QWidget* parent, const char* name, const QString& tip) {
  auto* e = named(new QLineEdit(parent), name);
  e->setToolTip(tip);
  return e;
}

QLineEdit* make_display(QWidget* parent, const char* name, const QString& tip) {
  QLineEdit* e = make_edit(parent, name, tip);
  e->setReadOnly(true);
  // A read-only line edit still takes the focus by Tab or click, so this is needed as well.
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

QPlainTextEdit* make_readout(QWidget* parent, const char* name) {
  auto* t = named(new QPlainTextEdit(parent), name);
  t->setReadOnly(true);
  t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return t;
}

QCheckBox* make_check(QWidget* parent, const char* name, const QString& text, const QString& tip, int index) {
  auto* c = named(new QCheckBox(text, parent), name, index);
  c->setToolTip(tip);
  return c;
}

QRadioButton* make_option(QWidget* parent, const char* name, const QString& text, const QString& tip, int index) {
  auto* o = named(new QRadioButton(text, parent), name, index);
  o->setToolTip(tip);
  return o;
}

// A fixed horizontal policy holds the button at its size hint, which covers the box and the
// caption. The vertical policy stays as it was, and the changed copy has to be set back to take
// effect.
QAbstractButton* caption_wide(QAbstractButton* button) {
  QSizePolicy policy = button->sizePolicy();
  policy.setHorizontalPolicy(QSizePolicy::Fixed);
  button->setSizePolicy(policy);
  return button;
}

QListWidget* make_list(QWidget* parent, const char* name, const QString& tip, bool ticks) {
  auto* l = named(new QListWidget(parent), name);
  l->setToolTip(tip);
  // Only marks the list; no line gets a check box here. The property is set even when false.
  l->setProperty("ticks", ticks);
  return l;
}

QGroupBox* make_frame(QWidget* parent, const char* name, const QString& title) {
  return named(new QGroupBox(title, parent), name);
}

QFrame* make_line(QWidget* parent, const char* name) {
  auto* f = named(new QFrame(parent), name);
  f->setFrameShape(QFrame::HLine);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}

// ---- Looks ----

void set_tooltip(QWidget* widget, const QString& text) { widget->setToolTip(text); }

void set_bold(QWidget* widget, int pointSize) {
  QFont f = widget->font();
  f.setBold(true);
  // Zero or less keeps the present size and changes the weight alone.
  if (pointSize > 0) f.setPointSize(pointSize);
  widget->setFont(f);
}

void set_background(QWidget* widget, uint32_t rgb) {
  QPalette p = widget->palette();
  // This QColor constructor ignores the alpha byte, so 0xRRGGBB without one gives an opaque
  // colour.
  p.setColor(QPalette::Window, QColor(QRgb(rgb)));
  widget->setPalette(p);
  widget->setAutoFillBackground(true);
}

// Measures against the label's present width and height, so the label must have its final size
// before the call.
void set_fitted_text(QLabel* label, const QString& text) {
  const auto fits = [label] { return label->heightForWidth(label->width()) <= label->height(); };
  // Removes the tip a longer earlier text may have left, since a text that fits returns before a
  // tip is set.
  label->setToolTip(QString());
  label->setText(text);
  if (fits()) return;
  label->setToolTip(text);
  // Drops one more character from the middle on each pass, the front half keeping the odd one. For
  // "ABCDEFGHIJ", keep 9 gives 5 + 4 characters around the ellipsis (F is gone), and keep 5 gives
  // "ABC" and "IJ". The last try keeps one character at each end and stays even if it does not
  // fit.
  for (int keep = text.size() - 1; keep > 1; --keep) {
    label->setText(text.left((keep + 1) / 2) + QChar(0x2026) + text.right(keep / 2));
    if (fits()) return;
  }
}

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Qt sends the release to the widget that took the press, even with the pointer elsewhere, so
  // the rect test lets the user cancel by dragging off. An empty onClick is skipped because
  // calling an empty std::function throws.
  if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && isEnabled() && onClick) onClick();
}

// The label has no handler yet; clicks do nothing until the caller sets onClick.
ClickLabel* make_click_label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                             int height) {
  auto* l = named(new ClickLabel(parent), name, left, top, width, height);
  l->setText(caption);
  l->setCursor(Qt::PointingHandCursor);
  return l;
}

}  // namespace forms
