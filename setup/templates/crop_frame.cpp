/*
 * Converts between a crop rectangle in picture pixels and the handles and shades over the preview.
 * layout() goes from the rectangle to the window; mouse_down and mouse_move affect only the
 * handle; mouse_up turns the distance moved back into pixels, corrects the rectangle and calls
 * layout() again. set_preview has to come before layout(), which derives the scale that k() uses.
 */
#include "setup/templates/crop_frame.h"

#include <algorithm>

#include "common/strings.h"

namespace templates {

namespace {

constexpr int kMargin = 1;  // the shapes reach this far beyond the preview

}  // namespace

void CropFrame::set_preview(const QRect& preview, const QSize& handle) {
  preview_ = preview;
  handleSize_ = handle;
}

int CropFrame::k(double pixels) const { return common::round_long(scale_ * pixels); }

void CropFrame::layout(templates::ImageEditSettings& e) {
  visible_ = false;
  // 0 stands for the rest of the picture and is replaced in the settings themselves: a ViewWidth
  // of 800 with CropLeft 80 gives CropWidth 720.
  if (e.CropWidth == 0) e.CropWidth = e.ViewWidth - e.CropLeft;
  if (e.CropHeight == 0) e.CropHeight = e.ViewHeight - e.CropTop;
  // This one scale comes from the widths and serves both axes, so the preview must have the
  // picture's proportions. 400 units for 800 pixels give 0.5.
  scale_ = e.ViewWidth > 0 ? static_cast<double>(preview_.width()) / e.ViewWidth : 1;
  const int l = preview_.left();
  const int t = preview_.top();
  const int w = preview_.width();
  const int h = preview_.height();
  const int hw = handleSize_.width();
  const int hh = handleSize_.height();
  QPoint& lt = handles_[static_cast<int>(CropHandle::kLeft)];
  QPoint& rt = handles_[static_cast<int>(CropHandle::kRight)];
  QPoint& up = handles_[static_cast<int>(CropHandle::kTop)];
  QPoint& dn = handles_[static_cast<int>(CropHandle::kBottom)];
  // Each handle sits on the middle of its edge of the crop rectangle, so
  // the four never overlap and each one is where its edge is.
  lt = QPoint(l + k(e.CropLeft) - hw / 2, t + k(e.CropTop) + k(e.CropHeight) / 2 - hh / 2);
  rt = QPoint(lt.x() + k(e.CropWidth), lt.y());
  up = QPoint(l + k(e.CropLeft) + k(e.CropWidth) / 2 - hw / 2, t + k(e.CropTop) - hh / 2);
  dn = QPoint(up.x(), up.y() + k(e.CropHeight));

  const int m = kMargin;
  QRect& left = shades_[static_cast<int>(CropHandle::kLeft)];
  left = QRect(l - m, t - m, k(e.CropLeft) + m, h + 2 * m);
  shades_[static_cast<int>(CropHandle::kRight)] =
      QRect(l + k(e.CropLeft) + k(e.CropWidth), t - m, w - k(e.CropLeft) - k(e.CropWidth) + m, h + 2 * m);
  shades_[static_cast<int>(CropHandle::kTop)] = QRect(l - m, t - m, w + 2 * m, k(e.CropTop) + m);
  const int bottomTop = t + k(e.CropTop) + k(e.CropHeight);
  shades_[static_cast<int>(CropHandle::kBottom)] =
      QRect(l - m, bottomTop, w + 2 * m, left.top() + left.height() - bottomTop);
  visible_ = true;
}

int CropFrame::position(CropHandle h) const {
  const QPoint& p = handles_[static_cast<int>(h)];
  return horizontal(h) ? p.x() : p.y();
}

void CropFrame::set_position(CropHandle h, int value) {
  QPoint& p = handles_[static_cast<int>(h)];
  if (horizontal(h)) {
    p.setX(value);
  } else {
    p.setY(value);
  }
}

void CropFrame::mouse_down(CropHandle h, double pointer) {
  dragStart_ = position(h);
  dragPointer_ = pointer;
}

void CropFrame::mouse_move(CropHandle h, bool leftButton, double pointer) {
  if (!leftButton) return;
  const int start = horizontal(h) ? preview_.left() : preview_.top();
  const int extent = horizontal(h) ? preview_.width() : preview_.height();
  const int size = horizontal(h) ? handleSize_.width() : handleSize_.height();
  // The limits are for the handle's corner, half a handle before its centre, so the centre can
  // reach both edges of the preview. At start 0 and size 12, low is -6.
  const int low = common::round_long(start - size / 2.0);
  const int high = low + extent;
  // The pointer is measured from the handle itself, so dragPointer_ stays unchanged: once the
  // handle has followed, the difference is back to 0.
  const int moved = position(h) + common::round_long(pointer - dragPointer_);
  set_position(h, std::clamp(moved, low, high));
}

void CropFrame::mouse_up(CropHandle h, templates::ImageEditSettings& e) {
  const double r = preview_.width() > 0 ? static_cast<double>(e.ViewWidth) / preview_.width() : 1;
  const int d = common::round_long(r * (position(h) - dragStart_));
  const bool isStart = h == CropHandle::kLeft || h == CropHandle::kTop;
  int& offset = horizontal(h) ? e.CropLeft : e.CropTop;
  int& length = horizontal(h) ? e.CropWidth : e.CropHeight;
  const int view = horizontal(h) ? e.ViewWidth : e.ViewHeight;
  if (isStart) {
    // Moving a start edge shortens the length by what it adds to the offset, so the far edge
    // stays: 80 and 300 with d = 20 become 100 and 280.
    int x = offset + d;
    if (x >= view) x = view - 1;
    if (x < 0) x = 0;
    int w = length - d;
    if (x + w > view) w = view - x;
    // At least 1, since layout() would read 0 as the rest of the picture.
    if (w <= 0) w = 1;
    offset = x;
    length = w;
  } else {
    int w = length + d;
    if (offset + w > view) w = view - offset;
    if (w > 0) length = w;
  }
  layout(e);
}

}  // namespace templates
