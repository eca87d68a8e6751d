#pragma once
// The raster step: the list "temp/raster.ini" of the rendered frames that
// PNG-to-KX packs into the bank image "temp/temp.image", the batch
// "temp/raster.cmd" that runs it and publishes "raster" state files, and
// the reading of its frame index "temp/temp.bank" (BankFrameMap).

#include <QString>
#include <QStringList>

#include <cstdint>

#include "common/state_file.h"
#include "setup/pipeline/overlay_screen.h"
#include "setup/pipeline/pipeline_state.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace pipeline {

// The state files of the raster batch in the overlay's "temp" folder
// (workspace::kRasterCmdName) and their final stage's file.
inline const QString kRasterStatePrefix = QStringLiteral("raster");
inline const QString kRasterEndStateName = common::end_state_name(kRasterStatePrefix);
// The error code of the raster batch's end state when PNG-to-KX did not
// end by itself: a program stopped by a signal (killed, or crashed) leaves
// the batch runner 255 as its exit code. PNG-to-KX's own failures leave no
// error line; they are told by the bank image it did not write.
inline constexpr int kRasterChildStoppedCode = 255;

// True when the folder may be emptied by the pipeline: an absolute folder
// that lies inside the labels folder (links resolved).
bool overlay_folder_usable(const workspace::WorkspaceSettings& settings, const QString& overlayFolder);

// Empties and recreates the overlay's "temp" folder (a link in its place is
// removed, never followed). False when no real folder stands there
// afterwards, and (nothing deleted) for a folder outside the labels folder.
[[nodiscard]] bool recreate_temp_folder(const workspace::WorkspaceSettings& settings, const QString& overlayFolder);

// The lines of "raster.cmd": the state "0", PNG-to-KX, then the end state,
// which holds "ERROR:255" when PNG-to-KX was stopped before it finished.
QStringList raster_cmd_lines(const workspace::Environment& env);

// The lines of "raster.ini" for the current overlay and its Programmes;
// `fileCount` receives the number of "File=" lines. Fills BankFrameMap with
// the graphics listed (the ";Cached" test).
QStringList raster_ini_lines(const workspace::Workspace& w, PipelineOwner& pipeline, const ScreenValues& screen,
                             int32_t& fileCount);

// write_raster_cmd: recreates "temp" and writes "raster.cmd" and
// "raster.ini" there for the current overlay. Returns the number of "File="
// lines, or -1 when nothing could be written.
[[nodiscard]] int32_t write_raster_cmd(workspace::StateOwner& owner, PipelineOwner& pipeline,
                                       const ScreenValues& screen);

// True unless an entry using the graphic leaves the preview on the left,
// top or right, where it stands or where it moves from.
bool rle_allowed(const workspace::Workspace& w, const QString& file, const ScreenValues& screen);

// Fills BankFrameMap from the overlay's "temp/temp.bank": per line a number
// (held to 0..32767) and a path, whose file-name part (after the last "\" or
// "/") is kept in lower case. Lines without both are left out.
void read_bank_map(PipelineOwner& pipeline, const QString& overlayFolder);

// The frame number of a lower-case frame file name in `map`; 0 when not listed.
int32_t lookup_pair(const common::List<BankFrame>& map, const QString& name);

}  // namespace pipeline
