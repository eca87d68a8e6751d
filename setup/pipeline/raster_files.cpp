/*
 * Prepares the packing of an overlay's graphics into one bank image and reads back the frame
 * numbers. write_raster_cmd renews the work folder, then writes the batch and the list of
 * graphics, each listed once however many programmes use it. Listing fills BankFrameMap with
 * names, to spot repeats; after the batch has run, read_bank_map replaces that map with the names
 * and numbers of the index, which lookup_pair searches. Names in the map are lower case and
 * compared exactly, so a name to look up must be lower case too.
 */
#include "setup/pipeline/raster_files.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

#include "common/foldertree.h"
#include "common/linefiles.h"
#include "common/state_file.h"
#include "common/strings.h"
#include "common/times_file.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/pipeline/pipeline_state.h"
#include "setup/pipeline/render_batch.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/overlay_work_folder.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace pipeline {

namespace {

using workspace::Programme;
using workspace::ProgrammeEntry;

// Larger numbers in the index are held to this. It also sets the size limit below: 32768 lines of
// 1024 bytes, 33554432 bytes.
constexpr int32_t kMaxFrameNumber = 32767;
// PNG-to-KX writes one short line per frame: a bigger frame index is no
// index of ours and is not read.
constexpr qint64 kBankMapLimit = qint64(kMaxFrameNumber + 1) * 1024;

bool listed(const common::List<BankFrame>& map, const QString& lowerName) {
  for (const BankFrame& f : map) {
    if (f.Name == lowerName) return true;
  }
  return false;
}

void remember(common::List<BankFrame>& map, const QString& lowerName) {
  BankFrame f;
  f.Name = lowerName;
  map.append(f);
}

void set_bank_map(PipelineOwner& pipeline, common::List<BankFrame> map) {
  pipeline.change(PipelineAspect::kBankFrames, [&map](PipelineState& p) { p.BankFrameMap = std::move(map); });
}

// A graphic's name as the programme gives it may name a file of the overlay
// folder only: no separators, no way out.
bool plain_name(const QString& file) {
  return !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')) && file != QLatin1String("..");
}

// Touching the right edge is allowed: in a preview 1000 wide, a graphic at x 900 may be 100 wide
// but not 101. The bottom edge is not tested.
bool leaves_preview(int32_t x, int32_t y, int32_t width, const ScreenValues& screen) {
  return x < 0 || y < 0 || x + width > screen.PreviewWidth;
}

QString rle_line(const workspace::Workspace& w, const QString& file, const ScreenValues& screen) {
  return rle_allowed(w, file, screen) ? QStringLiteral("RLE=1") : QStringLiteral("RLE=0");
}

// The lines of one entry; the graphics listed go into `map`.
void entry_lines(const workspace::Workspace& w, const QString& folder, const ProgrammeEntry& entry,
                 const ScreenValues& screen, QStringList& lines, int32_t& fileCount, common::List<BankFrame>& map) {
  const QString& file = entry.File;
  const QString lower = file.toLower();
  // A skipped graphic is not remembered, so a later entry with the same file and a usable width is
  // still listed.
  if (entry.frames.Width < 1) {
    lines << QStringLiteral(";Skipped = ") + file + QStringLiteral("  width = ") + QString::number(entry.frames.Width);
    return;
  }
  if (listed(map, lower)) {
    lines << QStringLiteral(";Cached = ") + file;
    return;
  }
  if (lower.endsWith(QLatin1String(".png")) && plain_name(file)) {
    lines << QStringLiteral("File=") + file << rle_line(w, file, screen);
    ++fileCount;
  } else if (lower.endsWith(common::kTimesExtension) && plain_name(file)) {
    const QString pattern = common::numbered_frames_pattern(common::frame_prefix_of_times(file));
    lines << QStringLiteral(";Looking = ") + folder + pattern;
    // Decided once with the name of the .times file, because that is what the programme entries
    // hold; the numbered frames all take the same answer.
    const QString rle = rle_line(w, file, screen);
    for (const QString& name : platform::list_folder(folder, pattern)) {
      lines << QStringLiteral("File= ..\\") + name << rle;
      ++fileCount;
    }
  }
  // Files of other types are remembered too, although they got no File line. For a .times file its
  // own name is kept, not those of its frames.
  remember(map, lower);
}

}  // namespace

bool overlay_folder_usable(const workspace::WorkspaceSettings& settings, const QString& overlayFolder) {
  const QString labels = settings.LabelsFolder;
  return !overlayFolder.isEmpty() && QDir::isAbsolutePath(overlayFolder) && !labels.isEmpty() &&
         platform::lies_inside(overlayFolder, labels);
}

bool recreate_temp_folder(const workspace::WorkspaceSettings& settings, const QString& overlayFolder) {
  if (!overlay_folder_usable(settings, overlayFolder)) return false;
  return common::FolderTree().renew(
      platform::with_trailing_separator(overlayFolder) + workspace::kOverlayWorkFolderName, false);
}

// Each stage deletes the older state files before it writes its own, so that one stage stands at a
// time. "If errorlevel 255" holds for 255 and above; lower codes fall through to the plain end
// state. The file names carry no folder, so the batch has to run inside the work folder.
QStringList raster_cmd_lines(const workspace::Environment& env) {
  const QString stopped = QString::number(kRasterChildStoppedCode);
  return {delete_states_line(kRasterStatePrefix),
          QStringLiteral("Echo Raster start>") + common::state_name(kRasterStatePrefix, QStringLiteral("0")),
          program_path(env, QStringLiteral("PNG-to-KX.exe")) + QStringLiteral(" /i ") + workspace::kRasterListFile +
              QStringLiteral(" /o ") + workspace::kBankImageFile + QStringLiteral(" /s ") + workspace::kBankIndexFile,
          QStringLiteral("If errorlevel ") + stopped + QStringLiteral(" Goto stopped"),
          delete_states_line(kRasterStatePrefix),
          QStringLiteral("Echo Raster end>") + kRasterEndStateName,
          QStringLiteral("Goto done"),
          QStringLiteral(":stopped"),
          delete_states_line(kRasterStatePrefix),
          QStringLiteral("Echo ERROR:") + stopped + QStringLiteral(" PNG-to-KX ended before it finished>") +
              kRasterEndStateName,
          QStringLiteral(":done")};
}

QStringList raster_ini_lines(const workspace::Workspace& w, PipelineOwner& pipeline, const ScreenValues& screen,
                             int32_t& fileCount) {
  const QString folder = platform::with_trailing_separator(w.overlay.OverlayFolder);
  const common::List<Programme>& programmes = w.programmes.Programmes;
  // One map serves all programmes, so a graphic shared by two of them is packed once.
  common::List<BankFrame> map;
  fileCount = 0;
  QStringList lines{QStringLiteral(";Folder = ") + folder,
                    QStringLiteral(";Programmes total = ") + QString::number(programmes.count())};
  for (const Programme& p : programmes) {
    lines << QStringLiteral(";Programme = ") + QString::number(p.Entries.count()) + QLatin1Char(',') + p.Program;
    for (const ProgrammeEntry& entry : p.Entries) entry_lines(w, folder, entry, screen, lines, fileCount, map);
  }
  lines << QStringLiteral(";Total files = ") + QString::number(fileCount);
  set_bank_map(pipeline, std::move(map));
  return lines;
}

int32_t write_raster_cmd(workspace::StateOwner& owner, PipelineOwner& pipeline, const ScreenValues& screen) {
  const QString overlayFolder = owner.state().overlay.OverlayFolder;
  // Comes before both writes, because renewing the folder empties it.
  if (!recreate_temp_folder(owner.state().settings, overlayFolder)) return -1;
  const QString temp = workspace::overlay_work_folder(overlayFolder);
  QByteArray batch;
  for (const QString& line : raster_cmd_lines(owner.env())) batch += common::AnsiBytes(line) + "\r\n";
  if (platform::write_file_replacing(temp + workspace::kRasterCmdName, batch) != platform::kFileOk) return -1;
  int32_t count = 0;
  const QStringList lines = raster_ini_lines(owner.state(), pipeline, screen, count);
  if (!workspace::write_line_file(temp + workspace::kRasterListFile, lines)) return -1;
  // 0 is a success: both files are written, but no graphic was listed.
  return count;
}

// Looks through all programmes, since the one packed copy of a graphic serves each place that
// shows it.
bool rle_allowed(const workspace::Workspace& w, const QString& file, const ScreenValues& screen) {
  for (const Programme& p : w.programmes.Programmes) {
    const int n = p.Entries.count();
    for (int i = 1; i <= n; ++i) {
      const ProgrammeEntry& e = p.Entries[i];
      if (e.File != file) continue;
      const int32_t width = e.frames.Width;
      if (leaves_preview(e.X, e.Y, width, screen)) return false;
      if (e.MoveFromPrevious) {
        // The first entry moves in from the last, as the programme runs in a circle: with 4
        // entries, entry 1 starts where entry 4 stands. The width stays that of the moving
        // graphic.
        const ProgrammeEntry& before = p.Entries[i > 1 ? i - 1 : n];
        if (leaves_preview(before.X, before.Y, width, screen)) return false;
      }
    }
  }
  return true;
}

void read_bank_map(PipelineOwner& pipeline, const QString& overlayFolder) {
  common::List<BankFrame> map;
  const QString path =
      platform::existing_file(workspace::overlay_work_folder(overlayFolder) + workspace::kBankIndexFile);
  // A missing or oversized index empties the map, so numbers of an earlier run are not used.
  if (path.isEmpty() || QFileInfo(path).size() > kBankMapLimit) {
    set_bank_map(pipeline, std::move(map));
    return;
  }
  // A torn index ends at its first NUL, as every text file does.
  const QByteArray bytes = common::text_before_nul(common::ReadFileText(path));
  // A byte order mark left in place would stick to the number of the first line.
  const QString text = common::Utf8Decode(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
  for (QString line : text.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    QString number;
    common::TakeToken(line, number, QStringLiteral(" "));
    line = line.trimmed();
    if (number.isEmpty() || line.isEmpty()) continue;
    // The line "12 ..\Logo_01.PNG" gives number 12 and name logo_01.png. Without a separator both
    // searches give -1, and the whole rest of the line is the name.
    const int slash = std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
    BankFrame f;
    f.Name = line.mid(slash + 1).toLower();
    f.Number = common::ClampLong(0, kMaxFrameNumber, common::round_long(common::leading_number(number)));
    map.append(f);
  }
  set_bank_map(pipeline, std::move(map));
}

// The first of several equal names wins. A result of 0 can also be the number of a listed frame.
int32_t lookup_pair(const common::List<BankFrame>& map, const QString& name) {
  for (const BankFrame& f : map) {
    if (f.Name == name) return f.Number;
  }
  return 0;
}

}  // namespace pipeline
