#pragma once
// The crop frame of the image editing step: four handles, one on the middle
// of each crop edge, and four shapes shading what is cut away.
// Positions are in the window's units; the crop rectangle in pixels of the
// shown picture. A handle moves while it is dragged; the crop rectangle
// changes when it is released.

#include <QRect>
#include <QSize>

#include "setup/templates/templates_state.h"

namespace templates {

enum class CropHandle { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

class CropFrame {
 public:
  // Where the preview is shown and how big a handle is.
  void set_preview(const QRect& preview, const QSize& handle);
  const QRect& preview() const { return preview_; }

  // Places the handles and shapes for the crop rectangle (a crop side of 0
  // becomes the rest of the picture) and shows them.
  void layout(templates::ImageEditSettings& e);
  void show(bool visible) { visible_ = visible; }
  bool visible() const { return visible_; }

  QRect handle(CropHandle h) const { return QRect(handles_[static_cast<int>(h)], handleSize_); }
  // The shapes left of, right of, above and below the crop rectangle.
  QRect shade(CropHandle side) const { return shades_[static_cast<int>(side)]; }

  // Mouse on a handle; `pointer` along the handle's axis in its own
  // coordinates. leftButton: the left button is held.
  void mouse_down(CropHandle h, double pointer);
  void mouse_move(CropHandle h, bool leftButton, double pointer);
  void mouse_up(CropHandle h, templates::ImageEditSettings& e);

 private:
  bool horizontal(CropHandle h) const { return h == CropHandle::kLeft || h == CropHandle::kRight; }
  int position(CropHandle h) const;
  void set_position(CropHandle h, int value);
  int k(double pixels) const;

  QRect preview_;
  QSize handleSize_{12, 12};
  double scale_ = 1;  // window units per pixel
  QPoint handles_[4];
  QRect shades_[4];
  bool visible_ = false;
  int dragStart_ = 0;
  double dragPointer_ = 0;
};

}  // namespace templates
