/*
 * Paints the wizard's small pictures at fixed sizes on transparent pixmaps and loads picture files
 * scaled to a box. Each function returns a new pixmap and keeps no state.
 */
#include "setup/devices/widgets/device_pictures.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace devices {

namespace {

const QSize kSwitch(22, 44);
const QSize kMark(28, 28);

}  // namespace

QPixmap dip_switch_picture(bool down) {
  QPixmap p(kSwitch);
  // A new pixmap has undefined content, so it must be filled before painting.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(40, 40, 40), 1.5));
  g.setBrush(QColor(200, 40, 40));
  g.drawRoundedRect(QRectF(1, 1, kSwitch.width() - 2, kSwitch.height() - 2), 3, 3);
  g.setBrush(QColor(245, 245, 245));
  // 44 / 2 - 4 gives a knob 18 high: up it covers 3 to 21, down 23 to 41.
  const qreal knob = kSwitch.height() / 2.0 - 4;
  g.drawRect(QRectF(4, down ? kSwitch.height() / 2.0 + 1 : 3, kSwitch.width() - 8, knob));
  return p;
}

QPixmap result_mark(bool good) {
  QPixmap p(kMark);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(good ? QColor(40, 160, 60) : QColor(200, 40, 40));
  g.drawEllipse(QRectF(1, 1, kMark.width() - 2, kMark.height() - 2));
  g.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (good) {
    QPainterPath tick;
    tick.moveTo(8, 14);
    tick.lineTo(12.5, 19);
    tick.lineTo(20, 9);
    g.drawPath(tick);
  } else {
    g.drawLine(QPointF(9, 9), QPointF(19, 19));
    g.drawLine(QPointF(19, 9), QPointF(9, 19));
  }
  return p;
}

QPixmap read_scaled_picture(const QString& path, const QSize& size) {
  if (path.isEmpty()) return QPixmap();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  if (image.isNull()) return QPixmap();
  // The result can be smaller than `size` on one side: a 400 x 400 file in a 200 x 48 box becomes
  // 48 x 48.
  return QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace devices
