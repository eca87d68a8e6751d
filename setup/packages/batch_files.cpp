/*
 * Composes the command lines with which 7z packs and unpacks a package, and runs them as a batch
 * file. The functions returning line lists only build text; run_batch encodes it, writes it into a
 * folder and starts it there. Archive and output names in the lines are relative, so they resolve
 * against that folder, which must hold the package copy before either unpacking batch runs.
 */
#include "setup/packages/batch_files.h"

#include "common/linefiles.h"
#include "common/processes.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shortpath.h"
#include "setup/packages/package_layout.h"
#include "setup/workspace/catalogue.h"

namespace packages {

namespace {

constexpr int32_t kWaitInterval = 1000;

// A failed step jumps to ERR, which copies the batch file itself to the error name; a good run
// leaves through GOTO END first. The existence of the error file thus marks the failure, its
// content does not matter.
QStringList with_error_branch(QStringList lines, const QString& batch, const QString& error) {
  lines << QStringLiteral("GOTO END") << QStringLiteral(":ERR")
        << QStringLiteral("COPY ") + batch + QLatin1Char(' ') + error << QStringLiteral(":END");
  return lines;
}

QString extract_line(const QString& sevenZip, const QStringList& patterns) {
  return sevenZip + QStringLiteral(" x ") + QLatin1String(kPackageCopy) + QStringLiteral(" -o") +
         QLatin1String(kUnpackFolder) + QLatin1Char(' ') + patterns.join(QLatin1Char(' ')) + QStringLiteral(" -y -r");
}

}  // namespace

QString seven_zip_batch_name(const QString& programFolder) {
  QString folder = platform::command_path(programFolder);
  if (folder.isEmpty()) folder = programFolder;
  return platform::with_trailing_separator(folder) + QStringLiteral("7z");
}

QString seven_zip_program(const QString& programFolder) {
  return platform::resolve_program(platform::with_trailing_separator(programFolder) + QStringLiteral("7z"));
}

QByteArray batch_bytes(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) out += platform::to_ansi(line) + "\r\n";
  return out;
}

QStringList zip_batch_lines(const QString& sevenZip) {
  // The batch lies in the folder being packed, so without the -x! switch it would end up in the
  // package.
  const QStringList lines{sevenZip + QStringLiteral(" a -tzip ") + QLatin1String(kScratchArchive) +
                              QStringLiteral(" * -r -x!") + QLatin1String(kZipBatch),
                          QStringLiteral("IF ERRORLEVEL 1 GOTO ERR")};
  return with_error_branch(lines, QLatin1String(kZipBatch), QLatin1String(kZipError));
}

QStringList unzip1_batch_lines(const QString& sevenZip) {
  return {sevenZip + QStringLiteral(" e ") + QLatin1String(kPackageCopy) + QStringLiteral(" . ") +
          QLatin1String(kCatalogueFile)};
}

QStringList unzip2_batch_lines(const QString& sevenZip, const std::vector<UnpackPart>& parts) {
  QStringList patterns;
  bool playlists = false;
  for (const UnpackPart& part : parts) {
    // The part's number is ignored here: playlist parts 2 and 5 together give the single pattern
    // for the whole playlist folder.
    if (part.kind == workspace::CatalogueKind::kPlaylist) {
      if (!playlists) patterns << kind_folder(part.kind) + QStringLiteral("/*");
      playlists = true;
    } else if (part.kind == workspace::CatalogueKind::kOverlay || part.kind == workspace::CatalogueKind::kTemplate) {
      patterns << (part.number == 0 ? kind_folder(part.kind) + QLatin1Char('/')
                                    : numbered_folder(part.kind, part.number)) +
                      QLatin1Char('*');
    }
  }
  // Each 7z run starts afresh and reads the archive's directory: the parts
  // go in as few runs as lines of the longest allowed length hold.
  QStringList lines;
  QStringList onLine;
  const auto endLine = [&] {
    // The check follows each run because the next 7z run would replace the error level of this
    // one.
    lines << extract_line(sevenZip, onLine) << QStringLiteral("IF ERRORLEVEL 1 GOTO ERR");
    onLine.clear();
  };
  for (const QString& pattern : patterns) {
    if (!onLine.isEmpty() && extract_line(sevenZip, QStringList(onLine) << pattern).size() > kMaxBatchLine) endLine();
    onLine << pattern;
  }
  if (!onLine.isEmpty()) endLine();
  return with_error_branch(lines, QLatin1String(kUnzip2Batch), QLatin1String(kUnzip2Error));
}

// Returns 5 without starting anything when the batch cannot be written.
int32_t run_batch(const QString& folder, const QString& name, const QStringList& lines) {
  const QString path = platform::join_path(folder, name);
  // A batch file is written afresh for each run and read by it at once: it
  // need not wait for the disk.
  if (platform::write_file_replacing(path, batch_bytes(lines), -1, platform::Flush::kNone) != platform::kFileOk)
    return 5;
  return common::RunAndWait(path, QString(), folder, common::STARTF_USESHOWWINDOW, common::SW_SHOWMINNOACTIVE,
                            kWaitInterval);
}

}  // namespace packages
