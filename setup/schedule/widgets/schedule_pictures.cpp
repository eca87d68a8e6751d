/*
 * Draws the pictures at run time instead of loading them from image files. drawn() prepares a
 * transparent square and a painter, and each picture function passes it a lambda that does the
 * drawing. Coordinates and pen widths are fractions of the side s, so one drawing serves every
 * size. Like all use of QPixmap, this needs the GUI application object to exist.
 */
#include "setup/schedule/widgets/schedule_pictures.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace schedule {

namespace {

const QColor kInk(32, 36, 44);
const QColor kPaper(250, 250, 250);
const QColor kAccent(0, 102, 170);

QColor led_colour(Led led) {
  switch (led) {
    case Led::kGray: return QColor(150, 150, 150);
    case Led::kGreen: return QColor(40, 200, 60);
    case Led::kYellow: return QColor(240, 200, 30);
    case Led::kBlue: return QColor(40, 110, 230);
    case Led::kOff: break;
  }
  // Reached for kOff, and also for a value outside the listed ones, so every input gets a colour.
  return QColor(70, 70, 70);
}

// A transparent square picture with antialiased drawing.
template <typename Draw>
QPixmap drawn(int size, Draw draw) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p, double(size));
  return pixmap;
}

}  // namespace

QPixmap led_picture(Led led, int size) {
  return drawn(size, [led](QPainter& p, double s) {
    const QColor c = led_colour(led);
    // The centre of the glow lies up and to the left of the middle, which makes the disc look like
    // a lit dome.
    QRadialGradient glow(QPointF(s * 0.38, s * 0.34), s * 0.5);
    // A lit LED runs from 70 percent brighter in the centre to clearly darker at the rim; the
    // unlit one gets a narrower range and looks flat.
    glow.setColorAt(0, c.lighter(led == Led::kOff ? 120 : 170));
    glow.setColorAt(1, c.darker(led == Led::kOff ? 110 : 130));
    p.setPen(QPen(kInk, s * 0.08));
    p.setBrush(glow);
    // The pen is centred on the outline, so half its width, 0.04, falls outside; the 0.1 margin
    // keeps it within the picture.
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
  });
}

QPixmap scheduled_picture(int size) {
  return drawn(size, [](QPainter& p, double s) {
    const QPointF c(s * 0.5, s * 0.5);
    p.setPen(QPen(kInk, s * 0.06));
    p.setBrush(kPaper);
    p.drawEllipse(c, s * 0.42, s * 0.42);
    p.setPen(QPen(kInk, s * 0.03, Qt::SolidLine, Qt::RoundCap));
    for (int h = 0; h < 12; ++h) {
      // One hour is 30 degrees. Sine gives x and minus cosine gives y because y grows downwards: h
      // = 0 is at the top, and h = 3 is at the right.
      const double a = h * M_PI / 6;
      p.drawLine(QPointF(c.x() + std::sin(a) * s * 0.34, c.y() - std::cos(a) * s * 0.34),
                 QPointF(c.x() + std::sin(a) * s * 0.39, c.y() - std::cos(a) * s * 0.39));
    }
    p.setPen(QPen(kAccent, s * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(c.x(), c.y() - s * 0.28));
    p.drawLine(c, QPointF(c.x() + s * 0.2, c.y() + s * 0.08));
  });
}

QPixmap unsaved_picture(int size) {
  return drawn(size, [](QPainter& p, double s) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 120, 20));
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    p.setBrush(Qt::white);
    // The bar and the dot below form an exclamation mark, both centred on 0.5 (0.43 + 0.07 and
    // 0.42 + 0.08).
    p.drawRoundedRect(QRectF(s * 0.43, s * 0.2, s * 0.14, s * 0.4), s * 0.05, s * 0.05);
    p.drawEllipse(QRectF(s * 0.42, s * 0.66, s * 0.16, s * 0.16));
  });
}

QPixmap calendar_picture(int size) {
  return drawn(size, [](QPainter& p, double s) {
    const QRectF page(s * 0.12, s * 0.18, s * 0.76, s * 0.7);
    p.setPen(QPen(kInk, s * 0.07));
    p.setBrush(kPaper);
    p.drawRect(page);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(page.left(), page.top(), page.width(), s * 0.18));
    p.setBrush(kInk);
    // Six squares stand for the days. The last column starts at 0.1 + 0.44 = 0.54 and ends at 0.66
    // of a page 0.76 wide, so the right margin equals the left one of 0.1.
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 3; ++col)
        p.drawRect(
            QRectF(page.left() + s * (0.1 + col * 0.22), page.top() + s * (0.28 + row * 0.18), s * 0.12, s * 0.1));
  });
}

}  // namespace schedule
