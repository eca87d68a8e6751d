#pragma once
// The three batch files through which 7z packs and unpacks packages, and how
// their runs are judged. Each is written into the folder it works in and run
// there by the batch runner; archives and output stay inside that folder.
//
// On this platform 7z's "*.*" matches only names holding a dot, so the
// batch lines say "*"; paths inside the archive use '/'.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "setup/workspace/tables.h"

namespace packages {

inline constexpr char kZipBatch[] = "zip.cmd";
inline constexpr char kZipError[] = "zip.err";
inline constexpr char kUnzip1Batch[] = "unzip1.cmd";
inline constexpr char kUnzip2Batch[] = "unzip2.cmd";
inline constexpr char kUnzip2Error[] = "unzip2.err";
// The import's own copy of the package, listed and unpacked in its place.
inline constexpr char kPackageCopy[] = "package.zeb";
// The fresh folder the chosen parts are unpacked into.
inline constexpr char kUnpackFolder[] = "unpacked";

// 7z as the batch lines name it: the program folder's blank-free form + "7z"
// (the batch runner takes 7z or 7zz from the PATH when the program folder
// has none).
QString seven_zip_batch_name(const QString& programFolder);

// The program that runs for 7z: the program folder's "7z", else 7z or 7zz
// on the PATH; empty when there is none.
QString seven_zip_program(const QString& programFolder);

// The batch file bytes: Windows-1252, CR LF after every line.
QByteArray batch_bytes(const QStringList& lines);

// "zip.cmd": packs every file below the folder into "temp.temp".
QStringList zip_batch_lines(const QString& sevenZip);

// "unzip1.cmd": the catalogue alone, into the folder.
QStringList unzip1_batch_lines(const QString& sevenZip);

// The longest 7z line of a batch: below the 8191 characters a Windows
// command line holds.
inline constexpr int kMaxBatchLine = 8000;

// One part to unpack: a kind (a playlist, an overlay or a template) and its
// package number, or 0 for every item of the kind. Events give no line.
struct UnpackPart {
  workspace::CatalogueKind kind = workspace::CatalogueKind::kPlaylist;
  int32_t number = 0;
};

// "unzip2.cmd": for the first playlist part every playlist, for each
// overlay and template part its numbered folder (or, for number 0, the
// kind's whole folder), into "unpacked/"; as many
// parts on one 7z line as fit in kMaxBatchLine characters, so that a
// package of a few hundred items is unpacked by one 7z run.
QStringList unzip2_batch_lines(const QString& sevenZip, const std::vector<UnpackPart>& parts);

// Writes the batch into `folder` and runs it there, waiting with the event
// loop running. The runner's result (0: started and ended).
int32_t run_batch(const QString& folder, const QString& name, const QStringList& lines);

}  // namespace packages
