/*
 * Describes the graphic formats that can be added to a template, gathers the files of a numbered
 * PNG sequence and words the summary of an import. frame_number is the shared rule for what counts
 * as a numbered frame: collect_png_sequence uses it to find the following files, and sequence_base
 * to strip the number from the name. Files are looked up here but not changed.
 */
#include "setup/templates/graphic_import.h"

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/templates_state.h"
#include "setup/workspace/messages.h"

namespace templates {

using workspace::MSG;
namespace msg = workspace::msg;

// The first entry is also what graphic_format returns for an unknown code, so its place matters.
// Each last field pairs a label with its pattern, separated by "|"; the sequence entry holds two
// such pairs.
const GraphicFormat kGraphicFormats[5] = {
    {templates::kAddPsd, "optPSD", "PSD - PhotoShop Document", "labPSD",
     "PSD: Most versatile format. May contain editable fields and settings. Supports animation and transparency.",
     msg::kAddFilePsdPhotoshop, "*.psd|*.psd"},
    {templates::kAddGif, "optGIF", "GIF - Graphic Interchange Format", "labGIF",
     "GIF: Supports animation and minimalistic transparency.", msg::kAddFileGifGraphic, "*.gif|*.gif"},
    {templates::kAddPng, "optPNG", "PNG - Portable Network Graphics - without animation (static)", "labPNG",
     "PNG: Supports transparency. You will be allowed to Crop, Rotate, and Scale your image.", msg::kAddFilePngPortable,
     "*.png|*.png"},
    {templates::kAddPngSequence, "optPNG_A", "PNG Animation - animation sequence (several PNG files)", "labPNG_A",
     "PNG Animation: Supports frame-by-frame animation and transparency. You will need several PNG files for "
     "animation. Your first file must have name like FILENAME.0000.png, every next frame must be named sequentally "
     "(FILENAME.0001.png, FILENAME.0002.png, etc.)",
     // The first frame as the template names it, or as an editor does
     // ("run_0001.png", "run001.png").
     msg::kAddFilePngSelect, "*.0000.png|*.0000.png|*.png|*.png"},
    {templates::kAddJpg, "optJPG", "JPG, JPEG - Any photo or other image", "labJPG",
     "JPG, JPEG: We will import this to static PNG file. You will be allowed to Crop, Rotate, Scale, and set "
     "Transparent areas for your image.",
     msg::kAddFileJpgJpeg, "*.jpg;*.jpeg|*.jpg;*.jpeg"},
};

const GraphicFormat& graphic_format(int code) {
  for (const GraphicFormat& f : kGraphicFormats) {
    if (f.code == code) return f;
  }
  return kGraphicFormats[0];
}

namespace {

constexpr int kPngSuffix = 4;       // ".png"
constexpr int kMostFrames = 10000;  // the template's names hold four digits

// The frame number at the end of a frame's name ("run_007.png": 7 in 3
// digits); false when the name holds no number before ".png".
bool frame_number(const QString& name, int& number, int& digits) {
  if (!name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) return false;
  const QString stem = common::CutRight(name, kPngSuffix);
  digits = 0;
  while (digits < stem.size() && stem.at(stem.size() - 1 - digits).isDigit()) ++digits;
  // Nine digits is the most that surely fits an int: 999999999 does, while ten digits can exceed
  // 2147483647.
  if (digits == 0 || digits > 9) return false;
  number = stem.right(digits).toInt();
  return true;
}

}  // namespace

SequenceFrames collect_png_sequence(const QString& firstFrame) {
  SequenceFrames s;
  s.names.append(common::GetFileName(firstFrame));
  // A single picture has no frame time; this 0 is replaced once a second frame turns up.
  s.times.append(0);
  s.count = 1;
  int first = 0;
  int digits = 0;
  // Without a number there is no next name to look for, so the result is the chosen file alone.
  if (!frame_number(common::GetFileName(firstFrame), first, digits)) return s;
  // Cuts the number together with the extension but keeps the folder: "run_007.png" leaves "run_"
  // after cutting 3 + 4 characters.
  const QString stem = common::CutRight(firstFrame, kPngSuffix + digits);
  // Starts after the chosen frame, whatever its number, and ends at the first gap: with 007, 008
  // and 010 present, choosing 007 gives two frames.
  for (int n = first + 1; s.count < kMostFrames; ++n) {
    // The number is padded to the width of the first one, so after "run_007.png" comes
    // "run_008.png" and not "run_8.png". A number that outgrows the width is written in full, 999
    // being followed by 1000.
    const QString found = platform::resolve_case(stem + QStringLiteral("%1.png").arg(n, digits, 10, QLatin1Char('0')));
    if (found.isEmpty() || !platform::is_file(found)) break;
    // A total of 0 means this is the second frame, so the first one gets its 100 ms now. Three
    // frames end with 100 each and a total of 300.
    if (s.total == 0) {
      s.total = 100;
      s.times[1] = 100;
    }
    s.names.append(common::GetFileName(found));
    s.times.append(100);
    s.total += 100;
    ++s.count;
  }
  return s;
}

QString sequence_base(const QString& frameFile) {
  int number = 0;
  int digits = 0;
  QString base = common::GetFileName(frameFile);
  // A name without a frame number loses only its extension.
  base = frame_number(base, number, digits) ? common::CutRight(base, kPngSuffix + digits) : common::GetBaseName(base);
  while (!base.isEmpty() && QStringLiteral("._- ").contains(base.at(base.size() - 1))) base.chop(1);
  // A name made only of digits and separators leaves nothing, as "0001.png" does, and takes the
  // fixed name; "Run_001.png" gives "run".
  return base.isEmpty() ? QStringLiteral("sequence") : base.toLower();
}

QString import_information(const workspace::MessageTable& table, int format, int frames, int width, int height,
                           int totalMs) {
  // The size is left out unless both sides are known to be positive.
  const QString size = width > 0 && height > 0 ? QStringLiteral("  -  ") + QString::number(width) +
                                                     QStringLiteral(" x ") + QString::number(height)
                                               : QString();
  const QString crlf = QStringLiteral("\r\n");
  switch (format) {
    case templates::kAddGif:
      if (frames <= 1) return MSG(table, msg::kGifFileStatic) + size;
      return MSG(table, msg::kGifFileAnimated) + size + crlf + animation_frames_text(table, frames) + crlf +
             animation_time_text(table, totalMs);
    case templates::kAddPngSequence:
      if (frames <= 1) return MSG(table, msg::kPngFileStatic) + size;
      // Unlike the animated GIF and the default case, a sequence is described without its total
      // time.
      return MSG(table, msg::kPngFilesAnimatedSequence) + size + crlf + animation_frames_text(table, frames);
    // The frame count plays no part for a single PNG or a JPEG; both are always described as
    // static.
    case templates::kAddPng: return MSG(table, msg::kPngFileStatic) + size;
    case templates::kAddJpg: return MSG(table, msg::kJpegFileConvertedStatic) + size;
    // Takes the Photoshop format and any code not listed above, matching the fallback of
    // graphic_format.
    default:
      if (frames <= 1) return MSG(table, msg::kPhotoshopDocumentStatic) + size;
      return MSG(table, msg::kPhotoshopDocumentAnimated) + size + crlf + animation_frames_text(table, frames) + crlf +
             animation_time_text(table, totalMs);
  }
}

}  // namespace templates
