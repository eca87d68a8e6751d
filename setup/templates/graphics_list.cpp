/*
 * Scans the template folder once per pattern, so entries come out as PSD, GIF, PNG sequences and
 * then the remaining PNG files. An entry gets its frames, time and size from the times file that
 * shares its lower-case base name, except in the plain PNG pass, and its frame count then decides
 * between the still and the animated kind. That kind later tells delete_graphic whether to remove
 * one file or a whole set of frames. Listing reads the times files in the analysis folder, while
 * deletion reads the one in the template folder itself. Removal goes through graphic_file_in,
 * which keeps it to entries directly in the folder.
 */
#include "setup/templates/graphics_list.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include "common/strings.h"
#include "common/times_file.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/messages.h"

namespace templates {

using workspace::MSG;
namespace msg = workspace::msg;

namespace {

// Must stay equal to the length of common::kFirstFrameSuffix, the ending list_png searches for.
// "Run.0000.png" has 12 characters, and cutting 9 leaves "Run".
constexpr int kSequenceSuffix = 9;  // ".0000.png"

// A record of the graphic `file` whose base name is `base`, its frames and
// size from base + ".times" in the times folder.
TemplateGraphic timed_graphic(const QString& file, const QString& base, const QString& timesFolder) {
  TemplateGraphic g;
  g.FileName = file;
  g.BaseName = base;
  // The base name is already in lower case here, so the times file is looked up as "run" plus the
  // extension even when the graphic is stored as "Run.psd". FileName keeps the stored spelling for
  // later file work.
  const common::FrameFiles frames = common::frame_file_names(timesFolder, base + common::kTimesExtension);
  g.Frames = frames.count;
  g.Duration = frames.duration;
  g.Width = frames.width;
  g.Height = frames.height;
  return g;
}

void set_kind(const workspace::MessageTable& table, TemplateGraphic& g, int stillKind, int stillText, int animatedKind,
              int animatedText) {
  // Needs Frames filled in first. A count of 0 or 1 gives the still kind, 2 the animated one.
  const bool animated = g.Frames >= 2;
  g.Kind = animated ? animatedKind : stillKind;
  g.KindText = MSG(table, animated ? animatedText : stillText);
}

void list_psd_and_gif(const workspace::MessageTable& table, const QString& templateFolder, const QString& timesFolder,
                      common::List<TemplateGraphic>& out) {
  for (const QString& name : platform::list_folder(templateFolder, QStringLiteral("*.psd"))) {
    TemplateGraphic g = timed_graphic(name, common::CutRight(name, 4).toLower(), timesFolder);
    set_kind(table, g, templates::kGraphicPsdStatic, msg::kPhotoshopDocumentStatic, templates::kGraphicPsdAnimated,
             msg::kPhotoshopDocumentAnimated);
    out.append(g);
  }
  for (const QString& name : platform::list_folder(templateFolder, QStringLiteral("*.gif"))) {
    // Compared in lower case, so "Sample.gif" is left out as well.
    if (name.toLower() == QLatin1String("sample.gif")) continue;
    TemplateGraphic g = timed_graphic(name, common::CutRight(name, 4).toLower(), timesFolder);
    set_kind(table, g, templates::kGraphicGifStatic, msg::kGifFileStatic, templates::kGraphicGifAnimated,
             msg::kGifFileAnimated);
    out.append(g);
  }
}

// Sequences, then the plain PNG files that are no frame of one (names
// compared without regard to case, as the file system of the templates'
// origin does).
void list_png(const workspace::MessageTable& table, const QString& templateFolder, const QString& timesFolder,
              common::List<TemplateGraphic>& out) {
  // Holds the lower-case names the first pass has accounted for, so that pass must finish before
  // the "*.png" scan, which finds the same files again. If the times file of "run.0000.png" also
  // lists "run.0001.png", both are skipped below and the sequence stays one entry.
  QSet<QString> frames;
  for (const QString& name : platform::list_folder(templateFolder, QLatin1Char('*') + common::kFirstFrameSuffix)) {
    TemplateGraphic g = timed_graphic(name, common::CutRight(name, kSequenceSuffix).toLower(), timesFolder);
    set_kind(table, g, templates::kGraphicPngStatic, msg::kPngFileStatic, templates::kGraphicPngSequence,
             msg::kPngFilesAnimatedSequence);
    if (g.Kind == templates::kGraphicPngSequence) {
      // The times file is read a second time because the entry keeps just the number of frames,
      // and the names are needed here.
      const common::FrameFiles f = common::frame_file_names(timesFolder, g.BaseName + common::kTimesExtension);
      for (const QString& frame : f.names) frames.insert(frame.toLower());
    } else {
      // A still such as "logo.0000.png" also matches "*.png"; without this line it would be listed
      // twice.
      frames.insert(name.toLower());
    }
    out.append(g);
  }
  for (const QString& name : platform::list_folder(templateFolder, QStringLiteral("*.png"))) {
    if (frames.contains(name.toLower())) continue;
    // No times file is read for a plain PNG: one frame, no size.
    TemplateGraphic g;
    g.FileName = name;
    g.BaseName = common::CutRight(name, 4).toLower();
    g.Kind = templates::kGraphicPngStatic;
    g.KindText = MSG(table, msg::kPngFileStatic);
    // One frame keeps graphic_info to the tool tip, and the zero sizes below make
    // format_image_size return an empty text.
    g.Frames = 1;
    g.Duration = 0;
    g.Width = 0;
    g.Height = 0;
    out.append(g);
  }
}

// Removes the file, or the link itself (never what it points to), of that
// name in the folder; a folder of that name stays.
void remove_graphic_file(const QString& folder, const QString& name) {
  const QString real = platform::resolve_case(platform::join_path(folder, name));
  // Names can come from a times file, so the place of the entry is checked before removal:
  // "sub/a.png" has another parent folder and stays. A name that is not found is passed over
  // silently.
  if (!real.isEmpty() && graphic_file_in(folder, real)) QFile::remove(real);
}

}  // namespace

QString format_image_size(int width, int height) {
  // The sum is taken in 64 bits because two large int values could overflow. Just the sum is
  // tested, so 0 and 5 still give "0 x 5".
  if (static_cast<int64_t>(width) + height <= 0) return QString();
  return QString::number(width) + QStringLiteral(" x ") + QString::number(height);
}

common::List<TemplateGraphic> list_graphics(const workspace::MessageTable& table, const QString& templateFolder,
                                            const QString& timesFolder) {
  common::List<TemplateGraphic> out;
  if (templateFolder.isEmpty()) return out;
  const QString times = platform::with_trailing_separator(timesFolder);
  list_psd_and_gif(table, templateFolder, times, out);
  list_png(table, templateFolder, times, out);
  return out;
}

QString graphic_tooltip(const TemplateGraphic& graphic) {
  return graphic.KindText + QStringLiteral(" - ") + format_image_size(graphic.Width, graphic.Height);
}

QString animation_frames_text(const workspace::MessageTable& table, int frames) {
  QString text = MSG(table, msg::kAnimationFrames);
  return text.replace(QLatin1Char('$'), QString::number(frames));
}

QString animation_time_text(const workspace::MessageTable& table, int milliseconds) {
  QString text = MSG(table, msg::kTotalTimeSec);
  // Dividing by 1000.0 keeps the fraction: 1250 ms becomes 1.25, written with the decimal sign of
  // the system's locale, so "1,25" where a comma is usual.
  return text.replace(QLatin1Char('#'), QLocale::system().toString(milliseconds / 1000.0, 'f', 2));
}

QString graphic_info(const workspace::MessageTable& table, const TemplateGraphic& graphic) {
  const QString tip = graphic_tooltip(graphic);
  if (graphic.Frames <= 1) return tip;
  return tip + QStringLiteral(" - ") + animation_frames_text(table, graphic.Frames) + QStringLiteral("  ") +
         animation_time_text(table, graphic.Duration);
}

void delete_graphic(const QString& templateFolder, const TemplateGraphic& graphic) {
  if (templateFolder.isEmpty() || graphic.FileName.isEmpty()) return;
  const QString timesName = graphic.BaseName + common::kTimesExtension;
  if (graphic.Kind == templates::kGraphicPngSequence) {
    // The frame names have to be read before the times file is removed at the end, since nothing
    // else here records which files belong to the sequence.
    const common::FrameFiles frames = common::frame_file_names(templateFolder, timesName);
    for (const QString& frame : frames.names) remove_graphic_file(templateFolder, frame);
  } else {
    remove_graphic_file(templateFolder, graphic.FileName);
  }
  remove_graphic_file(templateFolder, timesName);
}

bool copy_into_folder(const QString& source, const QString& folder, const QString& name) {
  const QString target = platform::resolve_for_write(platform::join_path(folder, name));
  const QString canonical = QFileInfo(source).canonicalFilePath();
  // Canonical paths are compared so that a link or another spelling of the same file is
  // recognised. A missing file has an empty canonical path, so without the first test a missing
  // source and a missing target would count as equal and report success; now the copy runs and its
  // result decides.
  if (!canonical.isEmpty() && canonical == QFileInfo(target).canonicalFilePath()) return true;
  return platform::copy_file_replacing(source, target) == platform::kFileOk;
}

bool graphic_file_in(const QString& folder, const QString& file) {
  const QFileInfo info(file);
  // isFile follows links, so a link whose target is gone would fail it; asking isSymLink first
  // keeps such an entry acceptable and therefore deletable.
  if (!info.isSymLink() && !info.isFile()) return false;
  const QString parent = platform::resolve_case(platform::with_trailing_separator(folder));
  // The parent folders are compared, not the canonical path of the file, which for a link would
  // lead to the folder of its target. Resolving both parents lets a folder reached through a link
  // still match.
  return !parent.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() ==
                                  QFileInfo(platform::without_trailing_separator(parent)).canonicalFilePath();
}

bool plain_file_in(const QString& folder, const QString& file) {
  const QFileInfo info(file);
  // The link test has to stand beside isFile, which is also true for a link to a regular file.
  if (info.isSymLink() || !info.isFile()) return false;
  const QString parent = platform::resolve_case(platform::with_trailing_separator(folder));
  return !parent.isEmpty() && QFileInfo(info.absolutePath()).canonicalFilePath() ==
                                  QFileInfo(platform::without_trailing_separator(parent)).canonicalFilePath();
}

}  // namespace templates
