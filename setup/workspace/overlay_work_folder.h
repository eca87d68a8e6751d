#pragma once
// The work files of an overlay: the render's in the overlay folder, and in
// its work folder "temp" the raster step's files, the bank files and the
// loads' batches and state files.

#include <QString>

#include "platform/paths.h"

namespace workspace {

inline const QString kOverlayWorkFolderName = QStringLiteral("temp");

// overlayFolder + "temp/".
inline QString overlay_work_folder(const QString& overlayFolder) {
  return platform::with_trailing_separator(overlayFolder) + kOverlayWorkFolderName + QLatin1Char('/');
}

// In the overlay folder: KX-Pictor's options, scrambled, and the render
// batch.
inline const QString kPictorOptionsFile = QStringLiteral("pictor.bin");
inline const QString kPictorCmdName = QStringLiteral("pictor.cmd");

// In the work folder: PNG-to-KX's list and its batch; the bank image and
// its index that PNG-to-KX writes; the markup and the programme catalogue
// the loads send; the copy of "programme.ini" and the screen line the
// markup was built for.
inline const QString kRasterListFile = QStringLiteral("raster.ini");
inline const QString kRasterCmdName = QStringLiteral("raster.cmd");
inline const QString kBankImageFile = QStringLiteral("temp.image");
inline const QString kBankIndexFile = QStringLiteral("temp.bank");
inline const QString kBankMarkupFile = QStringLiteral("temp.markup");
inline const QString kProgrammeCatalogueFile = QStringLiteral("temp.ppcat");
inline const QString kProgrammeUsedFile = QStringLiteral("programme.used");
inline const QString kScreenUsedFile = QStringLiteral("screen.used");

// The load batch of a machine and the record of the machine it loads:
// "load" + tag + ".cmd", "machine" + tag + ".used".
inline QString load_cmd_name(const QString& tag) { return QStringLiteral("load") + tag + QStringLiteral(".cmd"); }
inline QString machine_used_name(const QString& tag) {
  return QStringLiteral("machine") + tag + QStringLiteral(".used");
}

}  // namespace workspace
