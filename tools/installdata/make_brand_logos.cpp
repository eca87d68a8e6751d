// make-brand-logos DIR: draws the two brand logos of the installation into
// DIR: "logo-T97.gif" (Tolsey ZEB Setup) and "vero-ZA97.zar" (KX-Labels; a
// GIF under the brand's own extension).

#include <Magick++.h>

#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <iostream>
#include <memory>

#include "tools/installdata/gif_writer.h"
#include "tools/installdata/offscreen_app.h"
#include "tools/toolargs/tool_options.h"

namespace {

// A rounded badge with the brand's initials and its name beside it.
QImage draw_logo(const QString& badge, const QString& name, const QString& line, QColor top, QColor bottom) {
  QImage image(300, 150, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient fill(0, 14, 0, 136);
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  QPainterPath badgePath;
  badgePath.addRoundedRect(QRectF(12, 14, 122, 122), 24, 24);
  p.fillPath(badgePath, fill);
  p.setPen(Qt::white);
  p.setFont(QFont(QStringLiteral("Liberation Sans"), 40, QFont::Bold));
  p.drawText(QRectF(12, 14, 122, 122), Qt::AlignCenter, badge);

  p.setPen(QColor(30, 34, 40));
  p.setFont(QFont(QStringLiteral("Liberation Sans"), 25, QFont::Bold));
  p.drawText(QRectF(146, 30, 150, 50), Qt::AlignLeft | Qt::AlignVCenter, name);
  p.setPen(bottom);
  p.setFont(QFont(QStringLiteral("Liberation Sans"), 13));
  p.drawText(QRectF(148, 80, 150, 40), Qt::AlignLeft | Qt::AlignTop, line);
  p.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  static const char kUsage[] = "usage: make-brand-logos DIR\n";
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage);
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc - lead.first != 1) return toolargs::refuse_arguments(kUsage);
  const auto app = installdata::start_offscreen_application(argc, argv);
  Magick::InitializeMagick(argv[0]);
  const QString dir = QDir(QString::fromLocal8Bit(argv[lead.first])).absolutePath() + QLatin1Char('/');
  QDir().mkpath(dir);
  const bool ok =
      installdata::write_gif(draw_logo(QStringLiteral("ZEB"), QStringLiteral("Tolsey"), QStringLiteral("ZEB Setup"),
                        QColor(0, 120, 200), QColor(0, 70, 140)),
               dir + QStringLiteral("logo-T97.gif"), "make-brand-logos") &&
      installdata::write_gif(draw_logo(QStringLiteral("KX"), QStringLiteral("KX-Labels"), QStringLiteral("overlay graphics"),
                        QColor(230, 110, 20), QColor(170, 60, 0)),
               dir + QStringLiteral("vero-ZA97.zar"), "make-brand-logos");
  return ok ? 0 : 1;
}
