#include "setup/forms/widgets/form_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>

namespace mainwindow {

namespace {

int pixels(int twips) { return qRound(twips / double(kTwipsPerPixel)); }

}  // namespace

void place(QWidget* widget, int left, int top, int width, int height) {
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

void set_tooltip(QWidget* widget, const QString& text) { widget->setToolTip(text); }

void set_bold(QWidget* widget, int pointSize) {
  QFont f = widget->font();
  f.setBold(true);
  if (pointSize > 0) f.setPointSize(pointSize);
  widget->setFont(f);
}

void set_background(QWidget* widget, uint32_t rgb) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, QColor(QRgb(rgb)));
  widget->setPalette(p);
  widget->setAutoFillBackground(true);
}

void set_fitted_text(QLabel* label, const QString& text) {
  const auto fits = [label] { return label->heightForWidth(label->width()) <= label->height(); };
  label->setToolTip(QString());
  label->setText(text);
  if (fits()) return;
  label->setToolTip(text);
  for (int keep = text.size() - 1; keep > 1; --keep) {
    label->setText(text.left((keep + 1) / 2) + QChar(0x2026) + text.right(keep / 2));
    if (fits()) return;
  }
}

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && isEnabled() && onClick) onClick();
}

ClickLabel* make_click_label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                             int height) {
  auto* l = named(new ClickLabel(parent), name, left, top, width, height);
  l->setText(caption);
  l->setCursor(Qt::PointingHandCursor);
  return l;
}

}  // namespace mainwindow
