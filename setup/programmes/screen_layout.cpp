/*
 * Converts between the pixel space of a target screen and the form units of the drawn box, and
 * composes the drawing of one entry. design_size fixes the pixel space and screen_box fits the box
 * to its shape; image_rect then scales from pixels to the box, and position_of goes the other way
 * for a dragged image. draw_layout combines them with caption, colour and movement marks. Nothing
 * is stored here, so the same box and design size must be passed to both directions for positions
 * to match.
 */
#include "setup/programmes/screen_layout.h"

#include "common/strings.h"
#include "setup/programmes/programme_info.h"

namespace programmes {

using workspace::Programme;
using workspace::ProgrammeEntry;

DesignSize design_size(int32_t screenWidth, int32_t screenHeight) {
  DesignSize d;
  // Width alone decides: 3840 by 2160 becomes 1920 by 1080, while 1920 by 1200 stays as it is.
  if (screenWidth >= 1921) {
    d.width = common::round_long(screenWidth / 2.0);
    d.height = common::round_long(screenHeight / 2.0);
  } else {
    d.width = screenWidth;
    d.height = screenHeight;
  }
  return d;
}

bool resolution_of_line(const QString& line, int32_t& width, int32_t& height) {
  QString rest = line;
  QString size;
  // Cutting at the first space keeps an "x" later in the description out of the search. Width and
  // height are written only once both have proved to be at least 1.
  common::TakeToken(rest, size, QStringLiteral(" "));
  const int x = size.indexOf(QLatin1Char('x'));
  if (x < 0) return false;
  const int32_t w = common::round_long(common::leading_number(size.left(x)));
  const int32_t h = common::round_long(common::leading_number(size.mid(x + 1)));
  if (w < 1 || h < 1) return false;
  width = w;
  height = h;
  return true;
}

QRect screen_box(const DesignSize& design, const QRect& designBox) {
  const float a = static_cast<float>(design.width) / static_cast<float>(design.height);
  int32_t w = 1920;
  int32_t h = 1080;
  // A shape wider than 16:9 loses height, any other loses width. For 1280 by 1024 the ratio is
  // 1.25, so w is 1350 and a box width of 4995 shrinks to 3512.
  if (1920.0f / 1080.0f < a) {
    h = common::round_long(1920.0 / static_cast<double>(a));
  } else {
    w = common::round_long(static_cast<double>(a) * 1080.0);
  }
  return QRect(designBox.left(), designBox.top(), common::round_long(designBox.width() * static_cast<double>(w) / 1920),
               common::round_long(designBox.height() * static_cast<double>(h) / 1080));
}

QRect image_rect(const QRect& box, const DesignSize& design, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Each axis has its own factor because the box is not exactly 16:9. With a width of 4995 for
  // 1920 pixels, x = 100 lands 260 units from the left edge.
  const float sx = static_cast<float>(box.width()) / static_cast<float>(design.width);
  const float sy = static_cast<float>(box.height()) / static_cast<float>(design.height);
  return QRect(box.left() + common::round_long(static_cast<double>(sx * x)),
               box.top() + common::round_long(static_cast<double>(sy * y)),
               common::round_long(static_cast<double>(sx * w)), common::round_long(static_cast<double>(sy * h)));
}

QPoint position_of(const QRect& box, const DesignSize& design, const QPoint& topLeft) {
  // The reverse of image_rect: an offset of 260 units gives 99.94, rounded to 100. Converting to
  // double first avoids integer division.
  const double x = static_cast<double>(topLeft.x() - box.left()) * design.width / box.width();
  const double y = static_cast<double>(topLeft.y() - box.top()) * design.height / box.height();
  return QPoint(common::round_long(x), common::round_long(y));
}

uint32_t shade_colour(int32_t transparency) {
  // Blends from the marker grey at 0 to the box grey at 100; at 50 each channel is 128 + 0.5 * 96
  // = 176. The clamp keeps a transparency far out of range from spilling into the neighbouring
  // channel.
  const double f = (100 - transparency) / 100.0;
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int box = static_cast<int>((kScreenBoxColour >> shift) & 0xFF);
    const int marker = static_cast<int>((kMarkerColour >> shift) & 0xFF);
    const int part = common::ClampLong(0, 255, common::round_long(box + f * (marker - box)));
    out |= static_cast<uint32_t>(part) << shift;
  }
  return out;
}

QString image_caption(const ProgrammeEntry& e) {
  if (e.NoAnimation || e.frames.Duration == 0) return QStringLiteral("STAT");
  return QStringLiteral("ANIM\r\n") + one_decimal(e.frames.Duration / 1000.0) + QStringLiteral(" s\r\n[") +
         QString::number(e.frames.FrameCount) + QStringLiteral(" f]");
}

int previous_picture(const Programme& p, int k) {
  // Entry 1 looks back to the last entry, so a lone picture finds itself. Entries with width 0 are
  // not skipped, since they still hold a position.
  int j = k == 1 ? p.Entries.count() : k - 1;
  while (j >= 1 && p.Entries[j].frames.Width < 0) --j;
  return j;
}

int32_t limit_position(const QString& text, int32_t imageSize, int32_t screenSize) {
  // An image 200 wide on a 1920 screen may lie from -201 to 1921.
  return common::ClampLong(-imageSize - 1, screenSize + 1, common::round_long(common::leading_number(text)));
}

LayoutDrawing draw_layout(const QRect& box, const DesignSize& design, const Programme& p, int k) {
  LayoutDrawing d;
  d.box = box;
  if (k < 1 || k > p.Entries.count()) return d;
  const ProgrammeEntry& e = p.Entries[k];
  // Covers blanks and missing frame sets alike: neither has a size to draw.
  if (e.frames.Width < 1) return d;
  d.caption = image_caption(e);
  d.image = image_rect(box, design, e.X, e.Y, e.frames.Width, e.frames.Height);
  d.colour = shade_colour(e.Transparency);
  d.imageShown = true;
  if (!e.MoveFromPrevious) return d;
  const int j = previous_picture(p, k);
  // With no earlier picture the move starts at the entry's own position. The empty rectangle below
  // merely converts that point to box units.
  const QPoint start = j >= 1 ? QPoint(p.Entries[j].X, p.Entries[j].Y) : QPoint(e.X, e.Y);
  const QRect at = image_rect(box, design, start.x(), start.y(), 0, 0);
  d.circle = QRect(at.left() - kCircleSize / 2, at.top() - kCircleSize / 2, kCircleSize, kCircleSize);
  d.lineFrom = QPoint(d.circle.left() + kCircleSize / 2, d.circle.top() + kCircleSize / 2);
  d.lineTo = d.image.topLeft();
  d.moveShown = true;
  return d;
}

}  // namespace programmes
