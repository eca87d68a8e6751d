#pragma once
// Building forms from their design: positions and sizes in form units
// (twips, 15 per pixel), each control named as the design names it.

#include <QLabel>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QWidget;

namespace mainwindow {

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

void set_tooltip(QWidget* widget, const QString& text);
// Bold text at the given point size.
void set_bold(QWidget* widget, int pointSize = 0);
// The widget's background colour (0xRRGGBB).
void set_background(QWidget* widget, uint32_t rgb);
// A word-wrapping label shows `text`; a text longer than the label's lines
// is cut in its middle ("...") and shown whole in the label's tool tip.
void set_fitted_text(QLabel* label, const QString& text);

// A label or picture that runs a handler when it is clicked with the left
// button (the design's clickable labels and picture boxes).
class ClickLabel : public QLabel {
 public:
  explicit ClickLabel(QWidget* parent = nullptr);
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

ClickLabel* make_click_label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                             int height);

}  // namespace mainwindow
