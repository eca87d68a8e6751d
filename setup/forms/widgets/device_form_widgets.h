#pragma once
// Control makers of the device windows: each control gets its design name
// (and its index, for an element of a control array).

#include <QString>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace devices {
namespace forms {

// `index` >= 0 makes the control an element of the array `name`.
QLabel* label(QWidget* parent, const char* name, const QString& text = QString(), int index = -1);
// A bold heading.
QLabel* heading(QWidget* parent, const char* name, const QString& text);
// A hint in red, hidden until the logic shows it.
QLabel* warning(QWidget* parent, const char* name, const QString& text);
// A label showing a picture (its text stays out of the form).
QLabel* picture(QWidget* parent, const char* name, int index = -1);
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip = QString());
QLineEdit* edit(QWidget* parent, const char* name, const QString& tip = QString());
// A display-only text box.
QLineEdit* display(QWidget* parent, const char* name, const QString& tip = QString());
QPlainTextEdit* readout(QWidget* parent, const char* name);
QCheckBox* check(QWidget* parent, const char* name, const QString& text, const QString& tip = QString(),
                 int index = -1);
QRadioButton* option(QWidget* parent, const char* name, const QString& text, const QString& tip = QString(),
                     int index = -1);
QListWidget* list(QWidget* parent, const char* name, const QString& tip = QString(), bool ticks = false);
QGroupBox* frame(QWidget* parent, const char* name, const QString& title);
QFrame* line(QWidget* parent, const char* name);

}  // namespace forms
}  // namespace devices
