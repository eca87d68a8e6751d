/*
 * Turns a times file into a frame list. Both public functions hand a path and a name to
 * read_times, which splits the bytes into lines, takes the canvas size from the first and the
 * delays from the rest, then builds one file name per delay. The lists count from 1, while the
 * numbers in the file names count from 0.
 */
#include "setup/workspace/times_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/cp1252.h"
#include "platform/names.h"

namespace pipeline {
namespace {

// Delays outside this range are pulled to its ends rather than rejected: a line "20" counts as 34
// ms.
constexpr int32_t kMinDelay = 34;
constexpr int32_t kMaxDelay = 32767;
constexpr int32_t kMaxSide = 32767;

// Lines of the bytes; a line ends at CR LF or a lone CR, never at a lone LF.
QStringList ansi_lines(const QByteArray& data) {
  QStringList lines;
  int pos = 0;
  while (pos < data.size()) {
    int end = data.indexOf('\r', pos);
    if (end < 0) end = data.size();
    lines.append(platform::from_ansi(data.mid(pos, end - pos)));
    // For a last line without CR, end is data.size(), so pos moves past the end and both the check
    // below and the loop stop there.
    pos = end + 1;
    if (pos < data.size() && data[pos] == '\n') ++pos;
  }
  return lines;
}

int32_t side(const QString& text) {
  return common::ClampLong(0, kMaxSide, common::RoundLong(common::LeadingNumber(text)));
}

// The dot before "times" stays, so "logo.times" gives "logo." and frame_name makes "logo.0000.png"
// of it for index 0.
QString frame_base(const QString& timesName) {
  if (timesName.endsWith(QStringLiteral("times"), Qt::CaseInsensitive)) return timesName.left(timesName.size() - 5);
  return timesName + QLatin1Char('.');
}

QString frame_name(const QString& base, int index) {
  return base + QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0')) + QStringLiteral(".png");
}

FrameFiles read_times(const QString& path, const QString& timesName) {
  FrameFiles result;
  const QString base = frame_base(timesName);
  common::LongList delays;

  const QString real = platform::resolve_case(path);
  QFile file(real);
  if (!real.isEmpty() && QFileInfo(real).isFile() && file.open(QIODevice::ReadOnly)) {
    const QByteArray data = file.readAll();
    if (file.error() == QFileDevice::NoError) {
      result.readable = true;
      const QStringList lines = ansi_lines(data);
      if (!lines.isEmpty()) {
        QString rest = common::TrimBlanks(lines.first());
        QString first;
        common::TakeToken(rest, first, QStringLiteral(" "));
        result.width = side(first);
        result.height = side(rest);
      }
      for (int i = 1; i < lines.size(); ++i) {
        const QString line = common::TrimBlanks(lines[i]);
        if (line.isEmpty()) break;
        delays.append(common::ClampLong(kMinDelay, kMaxDelay, common::RoundLong(common::LeadingNumber(line))));
      }
    }
  }

  // A single delay is no animation: it is dropped for 0, while the canvas size and readable stay
  // as read.
  if (delays.upperBound() < 2) {
    result.count = 1;
    result.names.append(frame_name(base, 0));
    result.delays.append(0);
    return result;
  }
  result.count = delays.upperBound();
  // Summed in 64 bits because 65539 frames of 32767 ms already exceed an int32_t.
  int64_t total = 0;
  for (int n = 1; n <= result.count; ++n) {
    result.names.append(frame_name(base, n - 1));
    result.delays.append(delays[n]);
    total += delays[n];
  }
  result.duration = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
  return result;
}

}  // namespace

FrameFiles frame_file_names(const QString& folder, const QString& timesName) {
  return read_times(folder + timesName, timesName);
}

FrameFiles frame_file_names(const QString& timesPath) {
  return read_times(timesPath, common::GetFileName(timesPath));
}

}  // namespace pipeline
