#pragma once
// The control makers of every window: each control gets the object name the
// language files know it by. A form with fixed places puts its controls in form units
// (twips, 15 per pixel; the makers that take left, top, width and height);
// a laid-out form leaves them to its layouts (the makers without a place,
// some with an index that makes the control an element of a control array).

#include <QLabel>
#include <QString>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace forms {

inline constexpr int kTwipsPerPixel = 15;

// Moves and sizes the widget (form units).
void place(QWidget* widget, int left, int top, int width, int height);

// The widget named and placed.
template <typename W>
W* named(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  place(widget, left, top, width, height);
  return widget;
}

// The widget named; `index` >= 0 makes it the element `index`
// of the control array `name`.
template <typename W>
W* named(W* widget, const char* name, int index = -1) {
  widget->setObjectName(QString::fromLatin1(name));
  if (index >= 0) widget->setProperty("index", index);
  return widget;
}

// ---- Placed controls (form units) ----

// A word-wrapping label, its text at the top left of its box.
QLabel* make_label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height);
QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                         int height);
QCheckBox* make_check(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                      int height);
// A frame with a caption (a group box).
QGroupBox* make_frame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                      int height);
// A one-line text box that takes at most `limit` characters.
QLineEdit* make_text_box(QWidget* parent, const char* name, const QString& text, int limit, int left, int top,
                         int width, int height);
// An option that does not untick the others: the view model decides which
// option is ticked.
QRadioButton* make_free_option(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                               int height);
// A picture acting as a button.
QToolButton* make_picture_button(QWidget* parent, const char* name, int left, int top, int width, int height);
// A drop-down list without typing.
QComboBox* make_drop_down(QWidget* parent, const char* name, int left, int top, int width, int height);
// A list of lines, one chosen at a time, none edited in place.
QListWidget* make_list(QWidget* parent, const char* name, int left, int top, int width, int height);
// A label in a sunken box with a background of its own (0xRRGGBB).
QLabel* make_box_label(QWidget* parent, const char* name, uint32_t rgb, int left, int top, int width, int height);
// A picture box, its picture centred.
QLabel* make_picture(QWidget* parent, const char* name, int left, int top, int width, int height);

// A drop-down list of items (playlists, events) with the buttons "+", "-",
// "Rename" and "Duplicate" beside it.
struct ItemRowDesign {
  const char* list;
  const char* add;
  const char* del;
  const char* ren;
  const char* dup;
  const char* tooltips[4];  // of the four buttons
};
struct ItemRow {
  QComboBox* list;
  QPushButton* add;
  QPushButton* del;
  QPushButton* ren;
  QPushButton* dup;
};
ItemRow make_item_row(QWidget* parent, const ItemRowDesign& design, int left, int top);

// ---- Laid-out controls ----

// A word-wrapping label.
QLabel* make_label(QWidget* parent, const char* name, const QString& text = QString(), int index = -1);
// A word-wrapping label that shows its text as it is, never as rich text
// (names and messages from outside).
QLabel* make_plain_label(QWidget* parent, const char* name, const QString& text = QString(), int index = -1);
// A bold heading (a plain label).
QLabel* make_heading(QWidget* parent, const char* name, const QString& text);
// A hint in red (a plain label), hidden until the logic shows it.
QLabel* make_warning(QWidget* parent, const char* name, const QString& text);
// A label showing a picture, centred (its text stays out of the form).
QLabel* make_picture(QWidget* parent, const char* name, int index = -1);
// A picture box: a label that scales its picture to its own size.
QLabel* make_scaled_picture(QWidget* parent, const char* name);
// A button that never acts as the dialog's default.
QPushButton* make_button(QWidget* parent, const char* name, const QString& text, const QString& tip = QString());
// A small arrow button that reports its press and release (the window
// repeats, see auto_repeat.h).
QToolButton* make_arrow_button(QWidget* parent, const char* name, Qt::ArrowType arrow);
QLineEdit* make_edit(QWidget* parent, const char* name, const QString& tip = QString());
// A display-only text box, out of the focus chain.
QLineEdit* make_display(QWidget* parent, const char* name, const QString& tip = QString());
// A read-only text of many lines, wrapped at its width.
QPlainTextEdit* make_readout(QWidget* parent, const char* name);
QCheckBox* make_check(QWidget* parent, const char* name, const QString& text, const QString& tip = QString(),
                      int index = -1);
// An option; the options of one parent untick each other.
QRadioButton* make_option(QWidget* parent, const char* name, const QString& text, const QString& tip = QString(),
                          int index = -1);
// Keeps a laid-out option button or check box as wide as its caption, so
// that a click anywhere on it takes it: Qt takes a click on the box and the
// caption only, and a control stretched over its row or cell ignores a
// click on the rest. The button itself is returned, for the layout.
QAbstractButton* caption_wide(QAbstractButton* button);
// A list; `ticks` marks one whose lines carry check boxes.
QListWidget* make_list(QWidget* parent, const char* name, const QString& tip = QString(), bool ticks = false);
// A frame with a title (a group box).
QGroupBox* make_frame(QWidget* parent, const char* name, const QString& title);
// A sunken horizontal line.
QFrame* make_line(QWidget* parent, const char* name);

// ---- Looks ----

void set_tooltip(QWidget* widget, const QString& text);
// Bold text at the given point size.
void set_bold(QWidget* widget, int pointSize = 0);
// The widget's background colour (0xRRGGBB).
void set_background(QWidget* widget, uint32_t rgb);
// A word-wrapping label shows `text`; a text longer than the label's lines
// is cut in its middle ("...") and shown whole in the label's tool tip.
void set_fitted_text(QLabel* label, const QString& text);

// A label or picture that runs a handler when it is clicked with the left
// button (the windows' clickable labels and picture boxes).
class ClickLabel : public QLabel {
 public:
  explicit ClickLabel(QWidget* parent = nullptr);
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

ClickLabel* make_click_label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                             int height);

}  // namespace forms
