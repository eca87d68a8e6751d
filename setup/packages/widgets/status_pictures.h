#pragma once
// The status pictures of the package windows: a stage in progress, done and
// failed, and the hourglass of the USB export.

#include <QPixmap>

namespace packages {

enum class StatusPicture;

// The picture of a status (null for kNone), `size` pixels square.
QPixmap status_pixmap(StatusPicture picture, int size = 20);
QPixmap hourglass_pixmap(int size = 32);

}  // namespace packages
