/*
 * Paints the main window's small symbols in code, so each comes out at the pixel size asked for.
 * Every public function starts from a transparent square pixmap, puts an antialiased painter on it
 * and returns the result. Shape positions and pen widths are fractions of the side length, so
 * proportions hold at any size, and later shapes cover earlier ones, which makes the drawing order
 * matter.
 */
#include "setup/mainwindow/widgets/mode_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace mainwindow {

namespace {

const QColor kInk(32, 36, 44);
const QColor kAccent(0, 102, 170);
const QColor kPaper(250, 250, 250);

void draw_screen(QPainter& p, double s) {
  const QRectF screen(s * 0.12, s * 0.16, s * 0.76, s * 0.52);
  p.setPen(QPen(kInk, s * 0.05));
  p.setBrush(kPaper);
  p.drawRoundedRect(screen, s * 0.04, s * 0.04);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawRect(QRectF(screen.left() + s * 0.06, screen.bottom() - s * 0.17, screen.width() * 0.62, s * 0.1));
  p.setBrush(kInk);
  // The stand starts at 0.68, the screen's bottom edge, and ends at 0.78, just inside the foot
  // that begins at 0.77, so no gap shows.
  p.drawRect(QRectF(s * 0.44, s * 0.68, s * 0.12, s * 0.1));
  p.drawRoundedRect(QRectF(s * 0.3, s * 0.77, s * 0.4, s * 0.06), s * 0.02, s * 0.02);
}

void draw_calendar(QPainter& p, double s) {
  const QRectF page(s * 0.16, s * 0.18, s * 0.68, s * 0.64);
  p.setPen(QPen(kInk, s * 0.05));
  p.setBrush(kPaper);
  p.drawRoundedRect(page, s * 0.05, s * 0.05);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  // The inset of 0.025 is half the outline's pen width: the pen is centred on the page's edge, so
  // the header band stops where the border's inner half begins.
  p.drawRect(QRectF(page.left() + s * 0.025, page.top() + s * 0.025, page.width() - s * 0.05, s * 0.13));
  p.setBrush(kInk);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      p.drawRect(
          QRectF(page.left() + s * (0.08 + col * 0.14), page.top() + s * (0.24 + row * 0.12), s * 0.08, s * 0.07));
  p.setPen(QPen(kInk, s * 0.06, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(s * 0.32, s * 0.1), QPointF(s * 0.32, s * 0.24));
  p.drawLine(QPointF(s * 0.68, s * 0.1), QPointF(s * 0.68, s * 0.24));
}

void draw_gear(QPainter& p, double s) {
  const QPointF c(s * 0.5, s * 0.5);
  QPainterPath gear;
  const int teeth = 8;
  // Sixteen steps of 22.5 degrees alternate tooth top (even) and gap (odd). Step 0 runs from
  // -11.25 to 11.25 degrees at radius 0.38; step 1 starts at that same angle but at 0.29, so the
  // joining line forms the tooth's flank.
  for (int i = 0; i < teeth * 2; ++i) {
    const double r = (i % 2 == 0) ? s * 0.38 : s * 0.29;
    const double a0 = (i - 0.5) * M_PI / teeth;
    const double a1 = (i + 0.5) * M_PI / teeth;
    const QPointF p0(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
    const QPointF p1(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
    if (i == 0)
      gear.moveTo(p0);
    else
      gear.lineTo(p0);
    gear.lineTo(p1);
  }
  gear.closeSubpath();
  gear.addEllipse(c, s * 0.12, s * 0.12);
  // With odd-even filling the inner circle becomes a hole; the smaller accent disc drawn later
  // leaves a transparent ring around it.
  gear.setFillRule(Qt::OddEvenFill);
  p.setPen(QPen(kInk, s * 0.03));
  p.setBrush(kPaper);
  p.drawPath(gear);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawEllipse(c, s * 0.06, s * 0.06);
}

QPixmap blank(int size) {
  QPixmap pixmap(size, size);
  // A new QPixmap has undefined content until it is filled.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace

QPixmap mode_picture(WorkMode mode, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (mode) {
    case WorkMode::kOverlays: draw_screen(p, size); break;
    case WorkMode::kScheduling: draw_calendar(p, size); break;
    case WorkMode::kSetup: draw_gear(p, size); break;
  }
  return pixmap;
}

QPixmap led_picture(LedPicture colour, int size) {
  // Indexed by the enumerator's value, so the order must match LedPicture: grey, yellow, green,
  // red.
  static const QColor kColours[] = {QColor(150, 150, 150), QColor(240, 190, 0), QColor(40, 180, 60),
                                    QColor(210, 40, 40)};
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  // The centre sits up and left of the middle, which gives the lamp its highlight.
  QRadialGradient light(QPointF(s * 0.38, s * 0.35), s * 0.5);
  const QColor c = kColours[static_cast<int>(colour)];
  light.setColorAt(0, c.lighter(160));
  light.setColorAt(1, c.darker(110));
  p.setPen(QPen(kInk, s * 0.08));
  p.setBrush(light);
  p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
  return pixmap;
}

QPixmap state_picture(StatePicture state, int size) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  const double s = size;
  switch (state) {
    case StatePicture::kPlay: {
      const QPointF tri[3] = {{s * 0.25, s * 0.18}, {s * 0.82, s * 0.5}, {s * 0.25, s * 0.82}};
      p.drawPolygon(tri, 3);
      break;
    }
    case StatePicture::kStop: p.drawRect(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56)); break;
    case StatePicture::kPause:
      // The bars span 0.22 to 0.42 and 0.58 to 0.78, the same outer width as the stop square.
      p.drawRect(QRectF(s * 0.22, s * 0.2, s * 0.2, s * 0.6));
      p.drawRect(QRectF(s * 0.58, s * 0.2, s * 0.2, s * 0.6));
      break;
  }
  return pixmap;
}

QPixmap info_picture(int size) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(s * 0.5, s * 0.28), s * 0.08, s * 0.08);
  p.drawRoundedRect(QRectF(s * 0.42, s * 0.42, s * 0.16, s * 0.38), s * 0.04, s * 0.04);
  return pixmap;
}

}  // namespace mainwindow
