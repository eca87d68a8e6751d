#pragma once
// Screen resolutions and frame rates of "tv_resolutions.ini"; the names of
// the input video modes a machine reports.

#include <QString>

#include "setup/workspace/tables.h"

namespace workspace {

class StateOwner;
struct Workspace;

// TvResolutions, TvFrameRates and their defaults from the file at `path`
// (InputResolutions stays empty).
VideoModes read_tv_resolutions_ini(const QString& path);

// The screen modes of read_tv_resolutions_ini of the data folder's
// "tv_resolutions.ini" into the state; announces kSettings.
void restore_tv_resolutions_ini(StateOwner& owner);

// Element 0 empty, then the 61 mode names.
StringList input_resolutions();
// InputResolutions = input_resolutions(); announces kSettings.
void fill_input_resolutions(StateOwner& owner);

// The name shown for input mode m: element m + 1; message 283 for 100;
// empty for any other number.
QString input_mode_name(const Workspace& ws, int mode);

}  // namespace workspace
