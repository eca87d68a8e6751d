#pragma once
// Placing controls by their design: positions and sizes in form units
// (twips, 15 per pixel), each control named as the design names it.

#include <QString>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace schedule {

inline constexpr int kTwipsPerPixel = 15;

// Moves and sizes the widget (form units).
void place(QWidget* widget, int left, int top, int width, int height);

// The widget named as designed and placed.
template <typename W>
W* named(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  place(widget, left, top, width, height);
  return widget;
}

QLabel* make_label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                   int height);
QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                         int height);
QCheckBox* make_check(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                      int height);
// A frame with a caption (a group box).
QGroupBox* make_frame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                      int height);

// Bold text at the given point size (0: the size it has).
void set_bold(QWidget* widget, int pointSize = 0);
// The widget's background colour (0xRRGGBB).
void set_background(QWidget* widget, uint32_t rgb);

}  // namespace schedule
