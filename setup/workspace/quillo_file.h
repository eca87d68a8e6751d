#pragma once
// "quillo.ini" in the labels folder: the device settings recorded in the
// Quillo configuring mode (workspace().quillo).

namespace workspace {

// Empties the recording, then reads the file into it (a missing file leaves
// it empty).
void restore_quillo_ini();

// Writes the recording as a whole. False when nothing could be written (no
// labels folder, or the write failed; an existing file then stays as it was).
bool save_quillo_ini();

}  // namespace workspace
