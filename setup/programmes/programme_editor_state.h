#pragma once
// The programme editor's own state: which programme it shows, how it was
// opened, and the size of the frame set it previewed last. The program's
// main makes its holder (ProgrammeEditorOwner) and hands it to the ways in
// to the editor: the main window's field panel and the template wizard's
// programme editor.

#include <cstdint>

#include "setup/workspace/subsystem_state.h"

namespace programmes {

// How the editor was opened.
enum class ProgrammeEditorModeCode : int32_t {
  kOverlayProgramme = 1,   // from the main window, on the current overlay
  kTemplateProgramme = 2,  // from the template wizard, on its working folder
};

struct ProgrammeEditorState {
  // 1-based; kept between openings, back to 1 when another overlay opens.
  int32_t EditedProgramme = 1;
  ProgrammeEditorModeCode ProgrammeEditorMode = ProgrammeEditorModeCode::kOverlayProgramme;
  // The frame set previewed last (bounds an entry's position).
  int32_t CurrentImageWidth = 0;
  int32_t CurrentImageHeight = 0;
};

using ProgrammeEditorOwner = workspace::SubsystemState<ProgrammeEditorState>;

}  // namespace programmes
