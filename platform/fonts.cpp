/*
 * Asks Qt for the user's data folder and fontconfig for a name stored in a font file; no state is
 * kept between calls.
 */
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QStandardPaths>

#include "platform/paths.h"

namespace platform {

QString user_font_folder() {
  return join_path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), QStringLiteral("fonts"));
}

QString font_postscript_name(const QString& path) {
  const QByteArray file = QFile::encodeName(path);
  int faces = 0;
  FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.constData()), 0, nullptr, &faces);
  if (!face) return QString();
  FcChar8* name = nullptr;
  QString out;
  // The string found belongs to the pattern, so it is copied into `out` before the pattern is
  // destroyed.
  if (FcPatternGetString(face, FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch && name) {
    out = QString::fromUtf8(reinterpret_cast<const char*>(name));
  }
  FcPatternDestroy(face);
  return out;
}

}  // namespace platform
