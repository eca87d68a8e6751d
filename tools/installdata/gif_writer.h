#pragma once
// A picture of the installation's build tools written as a GIF file, through
// the project's atomic file writer. Magick++ must be initialised first.

#include <Magick++.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <iostream>

#include "platform/files.h"

namespace installdata {

inline bool write_gif(const QImage& image, const QString& path, const char* tool) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return false;
  Magick::Blob gif;
  try {
    Magick::Image picture(Magick::Blob(png.constData(), static_cast<size_t>(png.size())));
    picture.magick("GIF");
    picture.write(&gif);
  } catch (const Magick::Exception& e) {
    std::cerr << tool << ": " << e.what() << '\n';
    return false;
  }
  const QByteArray bytes(static_cast<const char*>(gif.data()), static_cast<int>(gif.length()));
  if (platform::write_file_replacing(path, bytes) != 0) {
    std::cerr << tool << ": cannot write " << path.toStdString() << '\n';
    return false;
  }
  return true;
}

}  // namespace installdata
