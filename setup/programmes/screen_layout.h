#pragma once
// The programme editor's drawing of the target screen: the coordinate space
// of a target resolution, the scaled screen box, the entry's rectangle with
// its tint and label, the movement marks, and positions from dragging and
// typing. Sizes and positions are in form units (the units the window is laid out in).

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>

#include "setup/workspace/tables.h"

namespace programmes {

// The window's screen box; it stands for a 1920 by 1080 screen.
inline constexpr int kScreenBoxLeft = 2040;
inline constexpr int kScreenBoxTop = 1320;
inline constexpr int kScreenBoxWidth = 4995;
inline constexpr int kScreenBoxHeight = 2805;
inline constexpr int kCircleSize = 150;
inline constexpr uint32_t kMarkerColour = 0xE0E0E0;     // the rectangle's grey
inline constexpr uint32_t kScreenBoxColour = 0x808080;  // the screen's grey

// The coordinate space of a target screen: halved from 1921 pixels wide on.
struct DesignSize {
  int32_t width = 1920;
  int32_t height = 1080;
};
DesignSize design_size(int32_t screenWidth, int32_t screenHeight);

// Width and height of a resolution line ("1920x1080 (1080p, FullHD)");
// false when it yields no width and height of at least 1.
bool resolution_of_line(const QString& line, int32_t& width, int32_t& height);

// The screen box for a design size: full width for wider screens, full
// height for narrower ones.
QRect screen_box(const DesignSize& design,
                 const QRect& designBox = QRect(kScreenBoxLeft, kScreenBoxTop, kScreenBoxWidth, kScreenBoxHeight));

// The rectangle of an image of w by h at x, y on the box.
QRect image_rect(const QRect& box, const DesignSize& design, int32_t x, int32_t y, int32_t w, int32_t h);

// A position from the rectangle's top-left corner on the box (halves to even).
QPoint position_of(const QRect& box, const DesignSize& design, const QPoint& topLeft);

// The rectangle's colour for a transparency (0 opaque .. 100).
uint32_t shade_colour(int32_t transparency);

// The rectangle's caption: "STAT", or "ANIM", the seconds and the frames.
QString image_caption(const workspace::ProgrammeEntry& e);

// The previous picture entry of entry k (the programme as a loop, blanks
// skipped backwards); 0 when there is none.
int previous_picture(const workspace::Programme& p, int k);

// X or Y as typed, limited to one pixel beyond the image off the start and
// one pixel beyond the screen at the end.
int32_t limit_position(const QString& text, int32_t imageSize, int32_t screenSize);

// What the drawing shows for the selected entry.
struct LayoutDrawing {
  QRect box;
  bool imageShown = false;
  QRect image;
  uint32_t colour = kMarkerColour;
  QString caption;
  bool moveShown = false;
  QRect circle;
  QPoint lineFrom;
  QPoint lineTo;
};
// `k` 0 for none.
LayoutDrawing draw_layout(const QRect& box, const DesignSize& design, const workspace::Programme& p, int k);

}  // namespace programmes
