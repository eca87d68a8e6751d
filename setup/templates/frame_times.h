#pragma once
// Frame times of image sequences: their display form, the reading of a typed
// time, the common time the frame-rate dialog gives, and the times files the
// wizard writes.

#include <QString>

#include <cstdint>

#include "common/lists.h"
#include "setup/templates/fps_duration.h"
#include "setup/templates/templates_state.h"

namespace templates {

inline constexpr int32_t kMinFrameTime = 10;
inline constexpr int32_t kMaxFrameTime = 32767;

// The seconds of `ms` with two decimals and the user's decimal separator.
QString frame_time_text(int32_t ms);

// A typed time in seconds ("," or "." as the decimal point), in whole
// milliseconds held to 10 ... 32767.
int32_t read_frame_time(const QString& text);

// The frame time the frame-rate dialog's result gives `frames` frames: the
// duration divided among them, else 1000 / the confirmed rate; 0 for none
// (a rate of 0, no value).
int32_t common_frame_time(const FpsDurationResult& result, int frames);

// The times file: "width height", then one line per time (CR LF, ANSI),
// written as a whole through the atomic writer. True when written.
[[nodiscard]] bool write_times_file(const QString& path, int32_t width, int32_t height, const common::LongList& times);

}  // namespace templates
