#pragma once
// The kinds of control the Scheduling mode's frames use beyond labels,
// buttons, check boxes and frames; named and placed like them (form units).

#include <QString>

#include <cstdint>

class QComboBox;
class QPushButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QToolButton;
class QWidget;

namespace schedule {

// A one-line text box that takes at most `limit` characters.
QLineEdit* make_text_box(QWidget* parent, const char* name, const QString& text, int limit, int left, int top,
                         int width, int height);
// An option; the view model decides which option is ticked, so options do
// not untick each other.
QRadioButton* make_option(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                          int height);
// A picture acting as a button.
QToolButton* make_picture_button(QWidget* parent, const char* name, int left, int top, int width, int height);
// A drop-down list without typing.
QComboBox* make_drop_down(QWidget* parent, const char* name, int left, int top, int width, int height);
QListWidget* make_list(QWidget* parent, const char* name, int left, int top, int width, int height);
// A label in a sunken box with a background of its own (0xRRGGBB).
QLabel* make_box_label(QWidget* parent, const char* name, uint32_t rgb, int left, int top, int width, int height);
// A picture box.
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

}  // namespace schedule
