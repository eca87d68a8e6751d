/*
 * Paints the small status marks and the hourglass at run time, so no image files are needed. Both
 * drawings start from a transparent square and scale the painter, which lets the shapes be written
 * in fixed design units: 20 across for the status discs, 32 for the hourglass. status_pixmap picks
 * the colour and the mark, and disc does the shared painting.
 */
#include "setup/packages/widgets/status_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include "setup/packages/worker_view.h"

namespace packages {

namespace {

QPixmap blank(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A filled disc with a white mark drawn by `mark` in a 20 x 20 space.
template <typename Mark>
QPixmap disc(int size, const QColor& colour, Mark mark) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on coordinates are design units: at size 40 the factor is 2, so the 18-unit disc
  // becomes 36 pixels wide with a 2-pixel margin, and the pen width grows alike.
  p.scale(size / 20.0, size / 20.0);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QRectF(1, 1, 18, 18));
  QPen pen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  mark(p);
  return pixmap;
}

}  // namespace

QPixmap status_pixmap(StatusPicture picture, int size) {
  switch (picture) {
    case StatusPicture::kProgress:
      return disc(size, QColor(0xE0, 0x9A, 0x10), [](QPainter& p) {
        p.drawLine(QPointF(10, 10), QPointF(10, 5));
        p.drawLine(QPointF(10, 10), QPointF(14, 12));
      });
    case StatusPicture::kGood:
      return disc(size, QColor(0x2E, 0x9E, 0x44), [](QPainter& p) {
        QPainterPath tick;
        tick.moveTo(5.5, 10.5);
        tick.lineTo(8.5, 13.5);
        tick.lineTo(14.5, 6.5);
        p.drawPath(tick);
      });
    case StatusPicture::kBad:
      return disc(size, QColor(0xC8, 0x2A, 0x2A), [](QPainter& p) {
        p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
      });
    // No picture: control leaves the switch for the null pixmap below, which callers can test with
    // isNull().
    case StatusPicture::kNone: break;
  }
  return QPixmap();
}

QPixmap hourglass_pixmap(int size) {
  QPixmap pixmap = blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(0x5A, 0x3A, 0x1A), 2.0));
  p.drawLine(QPointF(7, 3), QPointF(25, 3));
  p.drawLine(QPointF(7, 29), QPointF(25, 29));
  QPainterPath glass;
  glass.moveTo(9, 4);
  glass.lineTo(23, 4);
  glass.cubicTo(23, 11, 17, 13, 17, 16);
  glass.cubicTo(17, 19, 23, 21, 23, 28);
  glass.lineTo(9, 28);
  glass.cubicTo(9, 21, 15, 19, 15, 16);
  glass.cubicTo(15, 13, 9, 11, 9, 4);
  p.setBrush(QColor(0xE6, 0xF0, 0xFA));
  p.drawPath(glass);
  // The sand goes on after the glass, without an outline, so the glass fill does not cover it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE0, 0xB0, 0x40));
  QPainterPath sand;
  sand.moveTo(11, 8);
  sand.lineTo(21, 8);
  sand.cubicTo(20, 12, 17, 13, 16, 16);
  sand.cubicTo(15, 13, 12, 12, 11, 8);
  p.drawPath(sand);
  p.drawRect(QRectF(10.5, 24, 11, 3.5));
  return pixmap;
}

}  // namespace packages
