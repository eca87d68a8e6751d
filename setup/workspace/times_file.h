#pragma once
// Times files: the frame list of a rendered graphic. First line width, blank,
// height; then one delay in milliseconds per line up to the first empty line.
// Frame n of "logo.times" is "logo." + (n - 1) in four digits + ".png".

#include <QString>

#include <cstdint>

#include "common/lists.h"

namespace pipeline {

struct FrameFiles {
  int32_t count = 1;     // at least 1
  int32_t width = 0;     // 0..32767
  int32_t height = 0;    // 0..32767
  int32_t duration = 0;  // sum of the delays (held to 32 bits); 0 for a still
  common::StringList names;   // 1..count; element 0 empty
  common::LongList delays;    // 1..count; element 0 is 0
  bool readable = false;      // the file could be opened and read
};

// Reads folder + timesName (ANSI, found without regard to case). The frame
// names are built from timesName as given, so they are relative to `folder`.
// A file that cannot be read gives one frame of delay 0 and a 0 x 0 canvas.
FrameFiles frame_file_names(const QString& folder, const QString& timesName);

// The same for a full path; the frame names are plain file names.
FrameFiles frame_file_names(const QString& timesPath);

}  // namespace pipeline
