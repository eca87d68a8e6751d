/*
 * Writes and reads times files and builds the names of the frames that belong to them. There are
 * two readers with different rules: read_times, behind both forms of frame_file_names, ends lines
 * at CR and gives at least one frame, while times_file_delays ends them at LF and may give no
 * delays. Both take the first line as the canvas and stop at the first empty line after it.
 * Numbers pass through leading_number, round_long and ClampLong, so odd text gives a bounded value
 * and no failure.
 */
#include "common/times_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/cp1252.h"
#include "platform/names.h"

namespace common {
namespace {

constexpr int32_t kMinDelay = 34;
constexpr int32_t kMaxDelay = 32767;
constexpr int32_t kMaxSide = 32767;
constexpr int32_t kMaxMarkupDelay = 32767;
constexpr qint64 kMaxMarkupBytes = 1024 * 1024;

QByteArray canvas_number(int value, TimesCanvas canvas) {
  if (canvas == TimesCanvas::kPlain) return QByteArray::number(value);
  char digits[24];
  // The width of four is a minimum: 720 becomes "0720", and 12000 keeps its five digits.
  std::snprintf(digits, sizeof digits, "%04d", value);
  return QByteArray(digits);
}

// Lines of the bytes; a line ends at CR LF or a lone CR, never at a lone LF.
QStringList ansi_lines(const QByteArray& data) {
  QStringList lines;
  int pos = 0;
  while (pos < data.size()) {
    int end = data.indexOf('\r', pos);
    if (end < 0) end = data.size();
    lines.append(platform::from_ansi(data.mid(pos, end - pos)));
    pos = end + 1;
    // Taking the LF with its CR keeps CR LF from starting the next line with a stray LF.
    if (pos < data.size() && data[pos] == '\n') ++pos;
  }
  return lines;
}

int32_t side(const QString& text) { return ClampLong(0, kMaxSide, round_long(leading_number(text))); }

// `path` only finds the file; the frame names come from `timesName`, so they carry its spelling
// even when the file on disk differs in case.
FrameFiles read_times(const QString& path, const QString& timesName) {
  FrameFiles result;
  const QString prefix = frame_prefix_of_times(timesName);
  LongList delays;

  const QString real = platform::resolve_case(path);
  QFile file(real);
  if (!real.isEmpty() && QFileInfo(real).isFile() && file.open(QIODevice::ReadOnly)) {
    const QByteArray data = file.readAll();
    if (file.error() == QFileDevice::NoError) {
      result.readable = true;
      const QStringList lines = ansi_lines(data);
      if (!lines.isEmpty()) {
        QString rest = trim_blanks(lines.first());
        QString first;
        // The first blank parts the canvas line: "0720 0576" gives "0720" as the token and leaves
        // "0576" in `rest`, read as 720 and 576.
        TakeToken(rest, first, QStringLiteral(" "));
        result.width = side(first);
        result.height = side(rest);
      }
      for (int i = 1; i < lines.size(); ++i) {
        const QString line = trim_blanks(lines[i]);
        if (line.isEmpty()) break;
        delays.append(ClampLong(kMinDelay, kMaxDelay, round_long(leading_number(line))));
      }
    }
  }

  // A file that failed to read arrives here too, with no delays. A still's single "0" was raised
  // to 34 above, but one delay is too few for an animation, so the frame gets delay 0.
  if (delays.upper_bound() < 2) {
    result.count = 1;
    result.names.append(numbered_frame(prefix, 0));
    result.delays.append(0);
    return result;
  }
  result.count = delays.upper_bound();
  // Summed in 64 bits, since many long delays can pass the 32-bit limit that is applied at the
  // end.
  int64_t total = 0;
  for (int n = 1; n <= result.count; ++n) {
    // Lists count from 1 but frames from 0, so entry 1 is frame "0000".
    result.names.append(numbered_frame(prefix, n - 1));
    result.delays.append(delays[n]);
    total += delays[n];
  }
  result.duration = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
  return result;
}

}  // namespace

QString times_file_of(const QString& fileName) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? fileName : fileName.left(dot)) + kTimesExtension;
}

QString frame_file_name(const QString& base, int index) { return numbered_frame(base + QLatin1Char('.'), index); }

QString frame_prefix_of_times(const QString& timesName) {
  if (timesName.endsWith(QStringLiteral("times"), Qt::CaseInsensitive)) return timesName.left(timesName.size() - 5);
  return timesName + QLatin1Char('.');
}

QString numbered_frame(const QString& prefix, int index) {
  return prefix + QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0')) + QStringLiteral(".png");
}

QString numbered_frames_pattern(const QString& prefix) { return prefix + QStringLiteral("????.png"); }

QByteArray times_file_bytes(int width, int height, const std::vector<int32_t>& delays, TimesFileForm form) {
  QByteArray text = canvas_number(width, form.canvas) + ' ' + canvas_number(height, form.canvas) + "\r\n";
  // With fewer than two delays this form drops even a given one: a single 500 is written as "0".
  if (form.still == TimesStill::kSingleZero && delays.size() < 2) return text + "0\r\n";
  for (const int32_t d : delays) text += QByteArray::number(d) + "\r\n";
  return text;
}

FrameFiles frame_file_names(const QString& folder, const QString& timesName) {
  return read_times(folder + timesName, timesName);
}

FrameFiles frame_file_names(const QString& timesPath) { return read_times(timesPath, GetFileName(timesPath)); }

std::vector<int32_t> times_file_delays(const QString& path) {
  std::vector<int32_t> delays;
  QFile file(platform::existing_file(path));
  if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return delays;
  const QStringList lines = platform::from_ansi(file.read(kMaxMarkupBytes)).split(QLatin1Char('\n'));
  for (int i = 1; i < lines.size(); ++i) {
    // Lines are split at LF, so trimming also removes the CR left at the end; otherwise an empty
    // line would not be seen as the end of the list.
    const QString line = lines[i].trimmed();
    if (line.isEmpty()) break;
    delays.push_back(ClampLong(0, kMaxMarkupDelay, round_long(leading_number(line))));
  }
  return delays;
}

}  // namespace common
