// make-brand-logos DIR: draws the two brand logos of the installation into
// DIR: "logo-T97.gif" (Tolsey ZEB Setup) and "vero-ZA97.zar" (KX-Labels; a
// GIF under the brand's own extension).
// make-brand-logos --icons DIR: draws ZEB-Setup's icon (the logo's badge) as
// an icon theme holds it: DIR/SIZExSIZE/apps/tolsey-zeb-setup.png for the
// sizes 48, 128 and 256.

#include <Magick++.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstring>
#include <iostream>
#include <memory>

#include "platform/files.h"
#include "tools/installdata/gif_writer.h"
#include "tools/installdata/offscreen_app.h"
#include "tools/toolargs/tool_options.h"

namespace {

const QColor kZebTop(0, 120, 200);
const QColor kZebBottom(0, 70, 140);

// A rounded square in a top-to-bottom gradient with the initials in white.
void draw_badge(QPainter& p, const QRectF& box, const QString& initials, QColor top, QColor bottom, const QFont& font) {
  QLinearGradient fill(0, box.top(), 0, box.bottom());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  QPainterPath badgePath;
  const qreal radius = box.width() * 24 / 122;
  badgePath.addRoundedRect(box, radius, radius);
  p.fillPath(badgePath, fill);
  p.setPen(Qt::white);
  p.setFont(font);
  p.drawText(box, Qt::AlignCenter, initials);
}

// The badge with the brand's initials and its name beside it.
QImage draw_logo(const QString& badge, const QString& name, const QString& line, QColor top, QColor bottom) {
  QImage image(300, 150, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  draw_badge(p, QRectF(12, 14, 122, 122), badge, top, bottom, QFont(QStringLiteral("Liberation Sans"), 40, QFont::Bold));

  p.setPen(QColor(30, 34, 40));
  p.setFont(QFont(QStringLiteral("Liberation Sans"), 25, QFont::Bold));
  p.drawText(QRectF(146, 30, 150, 50), Qt::AlignLeft | Qt::AlignVCenter, name);
  p.setPen(bottom);
  p.setFont(QFont(QStringLiteral("Liberation Sans"), 13));
  p.drawText(QRectF(148, 80, 150, 40), Qt::AlignLeft | Qt::AlignTop, line);
  p.end();
  return image;
}

// ZEB-Setup's icon: the badge alone on a transparent square, a small margin
// around it.
QImage draw_icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const qreal margin = size / 16.0;
  const QRectF box(margin, margin, size - 2 * margin, size - 2 * margin);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(static_cast<int>(box.height() * 0.36));
  font.setBold(true);
  draw_badge(p, box, QStringLiteral("ZEB"), kZebTop, kZebBottom, font);
  p.end();
  return image;
}

bool write_icons(const QString& dir) {
  for (const int size : {48, 128, 256}) {
    const QString folder = dir + QStringLiteral("%1x%1/apps/").arg(size);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QDir().mkpath(folder) || !draw_icon(size).save(&buffer, "PNG") ||
        platform::write_file_replacing(folder + QStringLiteral("tolsey-zeb-setup.png"), png) != platform::kFileOk) {
      std::cerr << "make-brand-logos: cannot write the icon in " << folder.toLocal8Bit().constData() << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  static const char kUsage[] = "usage: make-brand-logos DIR\n       make-brand-logos --icons DIR\n";
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage, {"--icons"});
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc - lead.first != 1) return toolargs::refuse_arguments(kUsage);
  const auto app = installdata::start_offscreen_application(argc, argv);
  const QString dir = QDir(QString::fromLocal8Bit(argv[lead.first])).absolutePath() + QLatin1Char('/');
  if (lead.first > 1 && std::strcmp(argv[1], "--icons") == 0) return write_icons(dir) ? 0 : 1;
  Magick::InitializeMagick(argv[0]);
  QDir().mkpath(dir);
  const bool ok =
      installdata::write_gif(draw_logo(QStringLiteral("ZEB"), QStringLiteral("Tolsey"), QStringLiteral("ZEB Setup"),
                        kZebTop, kZebBottom),
               dir + QStringLiteral("logo-T97.gif"), "make-brand-logos") &&
      installdata::write_gif(draw_logo(QStringLiteral("KX"), QStringLiteral("KX-Labels"), QStringLiteral("overlay graphics"),
                        QColor(230, 110, 20), QColor(170, 60, 0)),
               dir + QStringLiteral("vero-ZA97.zar"), "make-brand-logos");
  return ok ? 0 : 1;
}
