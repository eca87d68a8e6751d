/*
 * Turns typed seconds and the rate dialog's result into whole milliseconds per frame, formats such
 * times for display, and writes the times file. Typed times are clamped to the allowed range, and
 * a common time of 0 tells the caller that there is nothing to apply.
 */
#include "setup/templates/frame_times.h"

#include <QByteArray>
#include <QLocale>

#include <cmath>
#include <vector>

#include "common/strings.h"
#include "common/times_file.h"
#include "platform/files.h"
#include "setup/templates/fps_duration.h"

namespace templates {

QString frame_time_text(int32_t ms) { return QLocale::system().toString(ms / 1000.0, 'f', 2); }

int32_t read_frame_time(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  // The product is kept in single precision before it is rounded.
  const float product = static_cast<float>(common::leading_number(t) * 1000.0);
  // Bounded first so that the rounded value fits 32 bits. "0,25" gives 250, and "0.001" gives 1,
  // which the clamp raises to 10.
  const double bounded = std::fmax(-1e9, std::fmin(1e9, static_cast<double>(product)));
  return common::ClampLong(kMinFrameTime, kMaxFrameTime, common::round_long(bounded));
}

int32_t common_frame_time(const FpsDurationResult& result, int frames) {
  if (frames < 1) return 0;
  // 4000 ms over 100 frames gives 40 each, the same as a confirmed rate of 25.000 does below.
  if (result.Duration != 0) return common::round_long(static_cast<double>(result.Duration) / frames);
  if (result.FpsText.isEmpty()) return 0;
  const double rate = fps_text_value(result.FpsText);
  return rate > 0 ? common::round_long(1000 / rate) : 0;
}

bool write_times_file(const QString& path, int32_t width, int32_t height, const common::LongList& times) {
  const QByteArray text =
      common::times_file_bytes(width, height, std::vector<int32_t>(times.begin(), times.end()), common::kListedTimes);
  return platform::write_file_replacing(platform::resolve_for_write(path), text) == platform::kFileOk;
}

}  // namespace templates
