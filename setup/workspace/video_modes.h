#pragma once
// Screen resolutions and frame rates of "tv_resolutions.ini"; the names of
// the input video modes a machine reports.

#include <QString>

namespace workspace {

// Fills TvResolutions, TvFrameRates and their defaults from the program
// folder's "tv_resolutions.ini".
void restore_tv_resolutions_ini();

// InputResolutions: element 0 empty, then the 61 mode names.
void fill_input_resolutions();

// The name shown for input mode m: element m + 1; message 283 for 100;
// empty for any other number.
QString input_mode_name(int mode);

}  // namespace workspace
