#pragma once
// The small pictures of the device windows, drawn here: a DIP switch up and
// down, the marks of a good and a bad result.

#include <QPixmap>
#include <QString>

class QLabel;

namespace devices {

QPixmap dip_switch_picture(bool down);
QPixmap result_mark(bool good);

// A picture file (its format read from its content) scaled to fit `size`,
// keeping its proportions; null when the file cannot be read.
QPixmap read_scaled_picture(const QString& path, const QSize& size);

}  // namespace devices
