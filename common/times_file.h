#pragma once
// Times files and frame names: the frame list of a rendered graphic.
// "logo.times" holds the canvas line (width, blank, height), then one delay
// in milliseconds per line up to the first empty line, or the single line
// "0" for a still; ANSI text, CR LF after every line. Its frames lie beside
// it as "logo.0000.png", "logo.0001.png" ... (the name without "times",
// then the frame number from 0 in at least four digits, then ".png").
// KX-Pictor, Framesplit and ZEB-Setup write them, each in its own form;
// ZEB-Setup reads them.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "common/lists.h"

namespace common {

inline const QString kTimesExtension = QStringLiteral(".times");
inline const QString kTimesPattern = QStringLiteral("*.times");

// The times file of a template or graphic file: the name without its last
// extension, then ".times" ("label.psd" -> "label.times", "a.b.psd" ->
// "a.b.times", "noext" -> "noext.times").
QString times_file_of(const QString& fileName);

// Frame names. `base` is the graphic's name without extension ("logo");
// frame `index` (from 0) of it is base + "." + the number + ".png".
QString frame_file_name(const QString& base, int index);
// The frames of a times file share its name without the final "times", the
// dot kept ("logo.times" -> "logo."); a name without it gets a dot.
QString frame_prefix_of_times(const QString& timesName);
// prefix + the number in at least four digits + ".png" ("logo.", 3 ->
// "logo.0003.png"; "", 0 -> "0000.png").
QString numbered_frame(const QString& prefix, int index);
// The wildcard of the numbered frames of a prefix: prefix + "????.png"
// ("*." matches a frame of any graphic).
QString numbered_frames_pattern(const QString& prefix);
// What follows a graphic's name in its first frame: base + this is
// frame_file_name(base, 0).
inline const QString kFirstFrameSuffix = QStringLiteral(".0000.png");

// How a writer spells a times file.
enum class TimesCanvas {
  kPlain,       // "720 576"
  kFourDigits,  // at least four digits, leading zeros: "0720 0576"
};
enum class TimesStill {
  kSingleZero,  // fewer than two delays give the single line "0"
  kAsListed,    // every delay on its line, one or none included
};
struct TimesFileForm {
  TimesCanvas canvas;
  TimesStill still;
};

// KX-Pictor's form.
inline constexpr TimesFileForm kGeneratorTimes{TimesCanvas::kFourDigits, TimesStill::kSingleZero};
// Framesplit's, and that of the one-frame files of plain PNG graphics.
inline constexpr TimesFileForm kPlainTimes{TimesCanvas::kPlain, TimesStill::kSingleZero};
// The template wizard's for image sequences.
inline constexpr TimesFileForm kListedTimes{TimesCanvas::kPlain, TimesStill::kAsListed};

// The bytes of a times file of the canvas and the delays in the form.
QByteArray times_file_bytes(int width, int height, const std::vector<int32_t>& delays, TimesFileForm form);

// The frame list of a times file, as the overlay's frame sets, the programme
// entries and the template wizard take it.
struct FrameFiles {
  int32_t count = 1;      // at least 1
  int32_t width = 0;      // 0..32767
  int32_t height = 0;     // 0..32767
  int32_t duration = 0;   // sum of the delays (held to 32 bits); 0 for a still
  StringList names;       // 1..count; element 0 empty
  LongList delays;        // 1..count; element 0 is 0
  bool readable = false;  // the file could be opened and read
};

// Reads folder + timesName (found without regard to case). A line ends at
// CR LF or a lone CR; each delay is held to 34..32767; fewer than two give a
// still (one frame of delay 0). The frame names are built from timesName as
// given, so they are relative to `folder`. A file that cannot be read gives
// one frame of delay 0 and a 0 x 0 canvas.
FrameFiles frame_file_names(const QString& folder, const QString& timesName);
// The same for a full path; the frame names are plain file names.
FrameFiles frame_file_names(const QString& timesPath);

// The delays as the bank markup reads them: each line after the canvas line
// (a line ends at LF, blanks and CR trimmed) up to the first empty one, held
// to 0..32767, from the first MiB of the file; none when it cannot be read.
// The still's single "0" is one delay of 0.
std::vector<int32_t> times_file_delays(const QString& path);

}  // namespace common
