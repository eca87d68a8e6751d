#pragma once
// The outcome of the overlay's last render and of the main window's last
// render and load runs: shared results that the control server, the load
// summary and the main window read. The routines that fill them live in
// setup/pipeline/ and setup/loads/; the pipeline's working tables are its
// own (setup/pipeline/pipeline_state.h).

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "common/lists.h"

namespace workspace {

// The outcome of the current overlay's last render (check_render_result).
struct RenderResult {
  QDateTime RenderTime;  // of "pictor1.end.state"; null: never rendered
  common::StringList RenderErrors;
  common::StringList RenderWarnings;  // unreadable fonts of a complete render
  // The fields of a good render that no layer of the template holds, and
  // the template's tokens that no field defines, in the operator's words.
  common::StringList FieldWarnings;
  // The frame files the render left, each times file's in its order (the
  // times files by name); empty after a failed render.
  QStringList RenderedImages;
  int32_t MemoryUse = 0;  // whole percentage of the bank-image limit
  // A bank image was measured for MemoryUse: the figure says something
  // (not after a failed, stopped or never finished run).
  bool MemoryMeasured = false;
};

// How the main window's last render or load of an overlay ended. Kept in
// memory: on a full disk the files that would tell it cannot be written.
struct RunFailure {
  QString Folder;  // the overlay folder of the run
  QDateTime Time;  // when the run ended
  QString Reason;  // why it failed; empty: the run went through
  // A load run: when it started and the machines it was to load; a result
  // of one of them older than the start is not this run's.
  QDateTime Started;
  common::LongList Machines;
};

struct RunResults {
  RenderResult render;
  RunFailure renderFailure;  // the last render (with its raster step)
  RunFailure loadFailure;    // the last load run
};

}  // namespace workspace
