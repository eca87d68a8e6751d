#pragma once
// The overlay's work folder "temp": the raster step's files, the bank files
// and the loads' batches and state files.

#include <QString>

#include "platform/paths.h"

namespace workspace {

inline const QString kOverlayWorkFolderName = QStringLiteral("temp");

// overlayFolder + "temp/".
inline QString overlay_work_folder(const QString& overlayFolder) {
  return platform::with_trailing_separator(overlayFolder) + kOverlayWorkFolderName + QLatin1Char('/');
}

}  // namespace workspace
