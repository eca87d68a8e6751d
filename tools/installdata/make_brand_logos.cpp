// make-brand-logos DIR: draws the two brand logos of the installation into
// DIR: "logo-T97.gif" (Tolsey ZEB Setup) and "vero-ZA97.zar" (KX-Labels;
// the brand's own extension names no picture format, so it holds a Windows
// bitmap rather than a GIF under a name that hides it; the programs read
// every logo by its content).
// make-brand-logos --icons DIR: draws ZEB-Setup's icon (the logo's badge) as
// an icon theme holds it: DIR/SIZExSIZE/apps/tolsey-zeb-setup.png for the
// sizes 16 to 256 and the scalable DIR/scalable/apps/tolsey-zeb-setup.svg,
// all from one outline of the badge and its initials.

#include <Magick++.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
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

// Shared by the logo, the drawn icons and the SVG, so they show the same gradient.
const QColor kZebTop(0, 120, 200);
const QColor kZebBottom(0, 70, 140);

// A rounded square in a top-to-bottom gradient with the initials in white.
void draw_badge(QPainter& p, const QRectF& box, const QString& initials, QColor top, QColor bottom, const QFont& font) {
  QLinearGradient fill(0, box.top(), 0, box.bottom());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  QPainterPath badgePath;
  // A corner of 24 on a side of 122, scaled: the logo's badge gets 24, an icon's box of 224 gets
  // about 44.07. icon_shape repeats the ratio, so change both together.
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
  // The badge spans 12 to 134 across; the name starts at 146, twelve dots to its right.
  draw_badge(p, QRectF(12, 14, 122, 122), badge, top, bottom,
             QFont(QStringLiteral("Liberation Sans"), 40, QFont::Bold));

  p.setPen(QColor(30, 34, 40));
  p.setFont(QFont(QStringLiteral("Liberation Sans"), 25, QFont::Bold));
  p.drawText(QRectF(146, 30, 150, 50), Qt::AlignLeft | Qt::AlignVCenter, name);
  p.setPen(bottom);
  p.setFont(QFont(QStringLiteral("Liberation Sans"), 13));
  p.drawText(QRectF(148, 80, 150, 40), Qt::AlignLeft | Qt::AlignTop, line);
  p.end();
  return image;
}

// ZEB-Setup's icon: the badge alone on a square of `size`, a small margin
// around it, its initials as outlines (so the scalable icon needs no font).
struct IconShape {
  // Both draw_icon and icon_svg take their geometry from these fields, which keeps the pixel icons
  // and the scalable one alike.
  QRectF box;
  qreal radius = 0;
  QPainterPath initials;
};

// Size 256 has a margin of 16, a box of 224 and letters of 80 pixels (224 * 0.36 = 80.64, cut to a
// whole number). Size 16 has a margin of 1, a box of 14 and one letter of 10 (14 * 0.72 = 10.08).
IconShape icon_shape(qreal size) {
  IconShape shape;
  const qreal margin = size / 16.0;
  shape.box = QRectF(margin, margin, size - 2 * margin, size - 2 * margin);
  shape.radius = shape.box.width() * 24 / 122;
  // Below 32 pixels three letters cannot be told apart: the small sizes
  // carry the first one, larger.
  const bool small = size < 32;
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(static_cast<int>(shape.box.height() * (small ? 0.72 : 0.36)));
  font.setBold(true);
  const QString text = small ? QStringLiteral("Z") : QStringLiteral("ZEB");
  const QFontMetricsF metrics(font);
  // Text is placed by its baseline. Going half the advance to the left centres it across; going
  // down by half of ascent less descent puts the middle of the font's height at the centre of the
  // box.
  const QPointF baseline(shape.box.center().x() - metrics.horizontalAdvance(text) / 2,
                         shape.box.center().y() + (metrics.ascent() - metrics.descent()) / 2);
  shape.initials.addText(baseline, font, text);
  return shape;
}

QImage draw_icon(int size) {
  const IconShape shape = icon_shape(size);
  // An alpha format on a transparent ground leaves the margin and the space outside the round
  // corners see-through.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, shape.box.top(), 0, shape.box.bottom());
  fill.setColorAt(0, kZebTop);
  fill.setColorAt(1, kZebBottom);
  QPainterPath badge;
  badge.addRoundedRect(shape.box, shape.radius, shape.radius);
  p.fillPath(badge, fill);
  p.fillPath(shape.initials, Qt::white);
  p.end();
  return image;
}

// Two decimals, with a dot as the decimal sign in any locale, as SVG requires: 44.066 gives
// "44.07".
QString number(qreal value) { return QString::number(value, 'f', 2); }

// The outline as SVG path data.
QString svg_path_data(const QPainterPath& path) {
  // Moves, lines and curves become M, L and C with absolute coordinates. No closing command is
  // written, because filling closes open subpaths by itself.
  QString data;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      data += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
    } else if (e.isLineTo()) {
      data += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      // Qt keeps a cubic curve as three elements in a row: first control point, second control
      // point, end. The condition above makes sure both followers exist, and the loop skips them
      // afterwards. A curve from 0,0 with controls 0,5 and 5,10 to 10,10 reads "M0.00 0.00C0.00
      // 5.00 5.00 10.00 10.00 10.00".
      const QPainterPath::Element c2 = path.elementAt(i + 1);
      const QPainterPath::Element end = path.elementAt(i + 2);
      data += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                  .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x), number(end.y));
      i += 2;
    }
  }
  return data;
}

QByteArray icon_svg() {
  constexpr qreal kSize = 256;
  const IconShape shape = icon_shape(kSize);
  // SVG fills by nonzero winding unless told otherwise, while a QPainterPath starts with odd-even.
  // The path's own rule is written out so that nested or overlapping outlines fill as in the drawn
  // icons.
  const QString fillRule =
      shape.initials.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero") : QStringLiteral("evenodd");
  // One call with nine texts fills the places in a single pass. %2 is the margin and serves as x,
  // y and gradient start, since the box lies equally far from left and top; the colours come out
  // as "#0078c8" and "#00468c".
  const QString svg =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
          "  <title>ZEB-Setup</title>\n"
          "  <defs>\n"
          "    <linearGradient id=\"fill\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"%2\" x2=\"0\" y2=\"%3\">\n"
          "      <stop offset=\"0\" stop-color=\"%4\"/>\n"
          "      <stop offset=\"1\" stop-color=\"%5\"/>\n"
          "    </linearGradient>\n"
          "  </defs>\n"
          "  <rect x=\"%2\" y=\"%2\" width=\"%6\" height=\"%6\" rx=\"%7\" ry=\"%7\" fill=\"url(#fill)\"/>\n"
          "  <path fill=\"#ffffff\" fill-rule=\"%8\" d=\"%9\"/>\n"
          "</svg>\n")
          .arg(number(kSize), number(shape.box.top()), number(shape.box.bottom()), kZebTop.name(), kZebBottom.name(),
               number(shape.box.width()), number(shape.radius), fillRule, svg_path_data(shape.initials));
  return svg.toUtf8();
}

bool write_icon_file(const QString& folder, const QString& name, const QByteArray& bytes) {
  // The folder must end in "/", as the name is joined straight on. mkpath also succeeds when the
  // folder is already there, so a second run replaces the files.
  if (QDir().mkpath(folder) && platform::write_file_replacing(folder + name, bytes) == platform::kFileOk) return true;
  std::cerr << "make-brand-logos: cannot write the icon in " << folder.toLocal8Bit().constData() << '\n';
  return false;
}

// Stops at the first failure; sizes written before it stay on disk.
bool write_icons(const QString& dir) {
  const QString name = QStringLiteral("tolsey-zeb-setup");
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!draw_icon(size).save(&buffer, "PNG")) return false;
    // The size goes into the literal before dir is put in front, so a "%1" in the folder's own
    // name is left alone; 48 gives "48x48/apps/".
    if (!write_icon_file(dir + QStringLiteral("%1x%1/apps/").arg(size), name + QStringLiteral(".png"), png))
      return false;
  }
  return write_icon_file(dir + QStringLiteral("scalable/apps/"), name + QStringLiteral(".svg"), icon_svg());
}

bool write_bitmap(const QImage& image, const QString& path) {
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  // Three bytes a pixel are enough: the logo stands on opaque white, so no transparency is lost.
  if (image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP") &&
      platform::write_file_replacing(path, bmp) == platform::kFileOk)
    return true;
  std::cerr << "make-brand-logos: cannot write " << path.toLocal8Bit().constData() << '\n';
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  static const char kUsage[] = "usage: make-brand-logos DIR\n       make-brand-logos --icons DIR\n";
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage, {"--icons"});
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc - lead.first != 1) return toolargs::refuse_arguments(kUsage);
  // Fonts and text drawing need the Qt application, so it is made before the first picture and
  // held until main returns.
  const auto app = installdata::start_offscreen_application(argc, argv);
  const QString dir = QDir(QString::fromLocal8Bit(argv[lead.first])).absolutePath() + QLatin1Char('/');
  // A first index above 1 means that something stood before the folder, and the comparison tells
  // whether it was the icon option. The icons are made by Qt alone, so this way out comes before
  // Magick++ is started, which the GIF logo needs.
  if (lead.first > 1 && std::strcmp(argv[1], "--icons") == 0) return write_icons(dir) ? 0 : 1;
  Magick::InitializeMagick(argv[0]);
  QDir().mkpath(dir);
  // The second logo is drawn and written only if the first one succeeded.
  const bool ok = installdata::write_gif(draw_logo(QStringLiteral("ZEB"), QStringLiteral("Tolsey"),
                                                   QStringLiteral("ZEB Setup"), kZebTop, kZebBottom),
                                         dir + QStringLiteral("logo-T97.gif"), "make-brand-logos") &&
                  write_bitmap(draw_logo(QStringLiteral("KX"), QStringLiteral("KX-Labels"),
                                         QStringLiteral("overlay graphics"), QColor(230, 110, 20), QColor(170, 60, 0)),
                               dir + QStringLiteral("vero-ZA97.zar"));
  return ok ? 0 : 1;
}
