#pragma once
// The units and control makers that the parts of the programme editor
// window share: form units (twips) and pixels, the text boxes and lists of
// the entry's height, the arrows that repeat while held, and the writing of
// a list or a box from the editor's form.

#include <QRect>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace programmes {

// The window's width (form units): room for the longest captions of the
// entry's panel at the program's font.
inline constexpr int kWindowWidth = 12960;

int px(int twips);
QRect px_rect(const QRect& r);
int twips(int pixels);

// A text box of the entry's height.
QLineEdit* make_box(QWidget* parent, const char* name, int maxLength, int left, int top, int width);
QComboBox* make_list(QWidget* parent, const char* name, int left, int top, int width);
// A small arrow button that steps the editor's value `code` while held (the
// window attaches every button with a "repeatCode" to its auto-repeat).
QPushButton* arrow(QWidget* parent, const char* name, bool up, int left, int top, int code);

// The lines and the current one, without a signal of the list's.
void show_lines(QComboBox* list, const QStringList& lines, int index);
// The lines (filled anew only when they changed) and the current one,
// without a signal of the list's.
void show_lines(QListWidget* list, const QStringList& lines, int row);
// The box's text, taken as not typed in.
void show_text(QLineEdit* box, const QString& text);

}  // namespace programmes
