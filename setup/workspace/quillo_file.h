#pragma once
// "quillo.ini" in the labels folder: the device settings recorded in the
// Quillo configuring mode (the state's quillo).

#include <QString>

#include "setup/workspace/tables.h"

namespace workspace {

class StateOwner;
struct Workspace;

// LabelsFolder + "quillo.ini" as spelt on disk (without regard to case; the
// name as given when there is none yet); "" without a labels folder.
QString quillo_ini_path(const WorkspaceSettings& settings);

// The recording in the file at `path`; empty for a missing file or path.
QuilloSettings read_quillo_ini(const QString& path);

// The recording = read_quillo_ini of LabelsFolder + "quillo.ini"; announces
// kQuillo.
void restore_quillo_ini(StateOwner& owner);

// Writes the recording as a whole. False when nothing could be written (no
// labels folder, or the write failed; an existing file then stays as it was).
[[nodiscard]] bool save_quillo_ini(const Workspace& ws);

}  // namespace workspace
