#pragma once
// The example template of the example overlay and the first-run data.

#include "tools/psdwriter/psd_writer.h"

namespace psdwriter {

// A 320 x 120 lower third in three animation frames: a panel, a bar that
// slides in, a badge shown only when the field BADGE is "new", and a type
// layer whose text is the field TITLE.
Document example_lower_third();

}  // namespace psdwriter
